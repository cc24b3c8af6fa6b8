#pragma once

#include <QString>

/// The small part of the user defaults that the language helper needs: one text per key, written through to
/// disk before the setter returns. The application hands in its user defaults behind this interface, so that
/// localisation stays below the store and needs nothing of it.
class QXStringDefaults
{
public:
    virtual ~QXStringDefaults() = default;

    /// The stored text, or an empty text when the key holds nothing.
    [[nodiscard]] virtual QString stringForKey(const QString &key) const = 0;
    virtual void setStringForKey(const QString &key, const QString &value) = 0;
};

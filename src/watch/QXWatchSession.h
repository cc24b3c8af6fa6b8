#pragma once

#include <QString>
#include <QVariantMap>

/// The link to a companion watch application: it receives one application context, which each update
/// replaces. Implementations decide how the context reaches the companion.
class QXWatchSession
{
public:
    virtual ~QXWatchSession() = default;

    /// Whether this device can hand a context to a companion at all.
    [[nodiscard]] virtual bool isSupported() const = 0;
    /// Starts the session; the result is not waited for.
    virtual void activateSession() = 0;
    /// Replaces the context last handed over. False, with a description in `error`, when it is refused.
    virtual bool updateApplicationContext(const QVariantMap &context, QString *error) = 0;
};

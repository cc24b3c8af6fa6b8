#pragma once

#include <QList>
#include <QString>
#include <QVariant>

/// One row of a settings-style list: which kind of cell shows it (`type`), which setting it stands for (`key`),
/// its label and its current value. Screens build their lists as sections of these.
struct QXUISpecifier {
    /// The kinds of cell the toolkit draws for a row.
    static inline const QString kSwitchIdentifier = QStringLiteral("QXUISwitchIdentifier");
    static inline const QString kTitleValueIdentifier = QStringLiteral("QXUITitleValueIdentifier");
    static inline const QString kViewIdentifier = QStringLiteral("QXUIViewIdentifier");
    static inline const QString kTitleOnlyIdentifier = QStringLiteral("QXUITitleOnlyIdentifier");

    QString key; ///< the setting the row stands for; null by default
    QString type; ///< one of the identifiers above; empty by default
    QString title; ///< the row's label
    QString value; ///< the current value as text
    /// The text a title-value cell shows on its right when it is not the value itself (a language's name for
    /// its code); empty: the value is shown.
    QString detailText;
    bool isSecure = false;
    bool isCheckForCell = false;
    bool isEnableForCell = true;
    bool isDeleteForCell = false;
    QString suffixOfValue;
    QString promptForEmpty;
    QVariant userInfo;

    [[nodiscard]] static QXUISpecifier make(
        const QString &key, const QString &type, const QString &title, const QString &value = QString())
    {
        QXUISpecifier specifier;
        specifier.key = key;
        specifier.type = type;
        specifier.title = title;
        specifier.value = value;
        return specifier;
    }

    /// What a title-value cell shows on its right.
    [[nodiscard]] QString shownValue() const { return detailText.isEmpty() ? value + suffixOfValue : detailText; }

    friend bool operator==(const QXUISpecifier &, const QXUISpecifier &) = default;
};

/// A list's rows: an array of sections, each an array of rows.
using QXUISpecifierSections = QList<QList<QXUISpecifier>>;

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// The fonts of the interface.
///
/// The seven-segment amount font (DSEG7 Classic) is bundled in the resources and registered by
/// loadBundledFonts(). Every other script of the interface languages and every currency symbol is covered by the
/// Noto families the system provides (Noto Sans, its script companions and Noto Sans CJK) through font fallback.
/// Which Han glyph forms fallback picks depends on the process locale, not on the app's language, so the interface
/// font names its CJK family explicitly from the interface language: interfaceFamilies() and applyInterfaceFont().
/// These work on the system's fonts: the Noto families are not bundled (they are large, and the platform has them).
class QXFontHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The family of the seven-segment amount font; empty when it could not be loaded.
    Q_PROPERTY(QString amountFontFamily READ amountFontFamily CONSTANT)

public:
    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    explicit QXFontHelper(QObject *parent);

    /// QML's factory: loads the bundled fonts on first use.
    static QXFontHelper *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Registers the bundled fonts with the font database, once per process (later calls only answer). Returns
    /// the amount font's family, or an empty text (with a log line) when the resource is missing or unreadable.
    static QString loadBundledFonts();

    /// The Noto Sans CJK family whose Han forms suit `language`, a localisation folder name or a locale name:
    /// "ja" → JP, "ko" → KR, Traditional Chinese ("zh-Hant", "zh-TW", "zh-HK", "zh-MO") → TC, and SC for Simplified
    /// Chinese. Other languages get SC too, so Han text never depends on the process locale.
    [[nodiscard]] static QString cjkFamilyForLanguage(const QString &language);
    /// Whether `language` is Japanese, Korean or Chinese.
    [[nodiscard]] static bool isCjkLanguage(const QString &language);
    /// The families of the interface font for `language`, in fallback order: for Japanese, Korean and Chinese
    /// the CJK family, then Noto Sans; for the others Noto Sans, then the CJK family.
    [[nodiscard]] static QStringList interfaceFamilies(const QString &language);
    /// Makes the application font use interfaceFamilies(`language`), keeping its size. Call at start-up and
    /// whenever the interface language changes.
    static void applyInterfaceFont(const QString &language);

    [[nodiscard]] QString amountFontFamily() const { return m_amountFontFamily; }

    /// Whether the amount font has a glyph for `character`. It has the digits, ".", "-", ":", the Latin letters
    /// and the blank, but not "," or the other grouping separators some locales use (U+00A0, U+202F, "’"), nor
    /// "∞", "×" or the digits of other scripts.
    [[nodiscard]] static bool amountFontSupports(char32_t character);
    /// `text` cut into runs that the amount font draws and runs it has no glyphs for, in order: a list of
    /// {"text": run, "segment": true when the amount font draws it}. The amount field draws the second kind in
    /// the interface font, so an amount reads correctly in every locale.
    Q_INVOKABLE [[nodiscard]] static QVariantList amountRuns(const QString &text);

private:
    QString m_amountFontFamily;
};

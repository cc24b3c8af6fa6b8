#pragma once

#include <QString>
#include <QStringView>

/// The text of an amount row as a label draws it: plain text plus, for an amount in scientific form, the
/// range of the exponent, which is drawn raised and smaller ("4.0×10-3" with "-3" raised).
struct QXAmountLabel {
    /// How the exponent is drawn.
    static constexpr const char *kSuperscriptFontFamily = "Arial";
    static constexpr int kSuperscriptPointSize = 14;
    static constexpr int kSuperscriptBaselineOffset = 3;

    QString text;
    qsizetype superscriptStart = -1; ///< index of the first exponent character; -1 when there is none
    qsizetype superscriptLength = 0;

    [[nodiscard]] bool hasSuperscript() const { return superscriptStart >= 0 && superscriptLength > 0; }
    /// The characters drawn raised: the exponent, or empty.
    [[nodiscard]] QStringView superscript() const
    {
        return hasSuperscript() ? QStringView(text).mid(superscriptStart, superscriptLength) : QStringView();
    }
    /// The text up to the exponent: the symbol, the spacer and the mantissa with "×10".
    [[nodiscard]] QStringView base() const
    {
        return hasSuperscript() ? QStringView(text).left(superscriptStart) : QStringView(text);
    }
};

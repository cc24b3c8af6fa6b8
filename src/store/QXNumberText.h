#pragma once

#include <QStringView>

/// Reads the leading number of a text the way the store's rows and the typed amount are read: leading
/// blanks, an optional sign, digits with an optional fraction and exponent. Whatever follows is ignored;
/// a text that does not start with a number reads as 0. Conversions are correctly rounded.
namespace QXNumberText
{
double leadingDouble(QStringView text);
/// Integer forms take no fraction or exponent; values beyond the type's range are clamped to it.
qint64 leadingLongLong(QStringView text);
int leadingInt(QStringView text);
/// The shortest decimal text that reads back as exactly the same double.
QString shortestText(double value);
} // namespace QXNumberText

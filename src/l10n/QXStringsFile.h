#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

/// Reader of the localisation tables: UTF-8 text of `"key" = "value";` lines with C-style comments and the
/// escapes \" \\ \n \t \r and \Uxxxx. A malformed entry is skipped with a log line naming its line number;
/// the rest of the table is kept.
namespace QXStringsFile
{
QHash<QString, QString> parse(const QByteArray &utf8, const QString &fileName = {});
/// Reads a table from a file or resource path; a missing file gives an empty table.
QHash<QString, QString> load(const QString &path);
/// The resource path of a folder's table, ":/l10n/<folder>.lproj/Localizable.strings".
QString pathForFolder(const QString &folder);
} // namespace QXStringsFile

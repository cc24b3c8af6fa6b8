#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

/// Reader of the localisation tables: `"key" = "value";` entries with C-style comments between them, and in
/// the quoted texts the escapes \" \\ \' \n \t \r and \Uxxxx (one UTF-16 unit; a character outside the BMP is
/// written as its two surrogates). The text is UTF-8, with or without a byte-order mark; a table that starts
/// with a UTF-16 byte-order mark is read as UTF-16.
///
/// A malformed entry, or one that holds bytes that are not UTF-8, is skipped with a log line naming the file
/// and the line; reading goes on at the next line, so the rest of the table is kept. A key given twice keeps
/// its last text and is logged.
namespace QXStringsFile
{

/// What a read found besides the entries, for tools and tests that must see every problem.
struct Report {
    QList<int> skippedLines; ///< first line of each skipped entry
    QList<QString> duplicateKeys; ///< keys given more than once, in the order their repeats were met
};

QHash<QString, QString> parse(const QByteArray &data, const QString &fileName = {}, Report *report = nullptr);
/// Reads a table from a file or resource path; a missing file gives an empty table and a log line.
QHash<QString, QString> load(const QString &path, Report *report = nullptr);
/// The resource path of a folder's table, ":/l10n/<folder>.lproj/Localizable.strings".
QString pathForFolder(const QString &folder);
/// The quoted form of a text in a table, with every character that needs it escaped.
QString quote(const QString &text);

} // namespace QXStringsFile

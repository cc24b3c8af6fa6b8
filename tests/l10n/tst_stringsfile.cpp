/*
 * Tests for QXStringsFile, the reader of tables written as "key" = "value"; entries. parse takes
 * raw bytes, an optional name for its log messages and an optional Report that collects skipped
 * line numbers and duplicate keys. load reads such a file by path, and pathForFolder builds that
 * path for a language folder. The tests check escape decoding, comments, byte order marks, that a
 * malformed or badly encoded entry is skipped alone with a warning naming its line, that a
 * repeated key keeps its last value, and that quote produces text parse reads back unchanged.
 */
#include "QXStringsFile.h"

#include <QTest>

class TstStringsFile : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void badEntrySkipsOnlyItsLine_data();
    void badEntrySkipsOnlyItsLine();
    void invalidUtf8CostsOnlyItsEntry();
    void byteOrderMarks();
    void duplicateKeyKeepsTheLast();
    void quoteReadsBack();
    void missingFileIsEmpty();
};

void TstStringsFile::values_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray(R"("k" = "Euro";)") << QStringLiteral("Euro");
    QTest::newRow("utf-8 text") << QByteArray("\"k\" = \"\xE6\xAC\xA7\xE5\x85\x83 \xE2\x82\xAC\";")
                                << QStringLiteral(u"欧元 €");
    // Raw string literals keep the backslashes, so the parser itself sees the escapes \" and \\.
    QTest::newRow("quote and backslash") << QByteArray(R"("k" = "a \"b\" \\ c";)") << QStringLiteral(R"(a "b" \ c)");
    QTest::newRow("control escapes") << QByteArray(R"("k" = "1\n2\t3\r";)") << QStringLiteral("1\n2\t3\r");
    QTest::newRow("apostrophe escape") << QByteArray(R"("k" = "l\'app";)") << QStringLiteral("l'app");
    QTest::newRow("unicode escape") << QByteArray(R"("k" = "\U20AC\u00e9";)") << QStringLiteral(u"€é");
    // Two escapes that form a surrogate pair combine into one character outside the basic plane;
    // either half alone is an error.
    QTest::newRow("surrogate pair escape") << QByteArray(R"("k" = "\UD83D\UDCB6";)") << QStringLiteral(u"💶");
    // Printf directives pass through untouched, and "%%" is not collapsed to "%".
    QTest::newRow("format kept") << QByteArray(R"("k" = "%@ - %d%%";)") << QStringLiteral("%@ - %d%%");
    // An empty quoted value is accepted, and QString equality treats it as equal to QString().
    QTest::newRow("empty value") << QByteArray(R"("k" = "";)") << QString();
    // Comments may sit between any two tokens, and the semicolon may come on a later line.
    QTest::newRow("comments and blanks around")
        << QByteArray("// line comment\n/* block\n comment */ \"k\" /* a */ =\n /* b */ \"v\" // c\n ;")
        << QStringLiteral("v");
    QTest::newRow("comment markers inside text")
        << QByteArray(R"("k" = "a // b /* c */";)") << QStringLiteral("a // b /* c */");
    // A literal line break inside quotes is part of the value, not an error.
    QTest::newRow("raw line break inside text") << QByteArray("\"k\" = \"a\nb\";") << QStringLiteral("a\nb");
}

void TstStringsFile::values()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, value);
    QXStringsFile::Report report;
    const auto table = QXStringsFile::parse(source, QStringLiteral("t.strings"), &report);
    // Exactly one entry, so no key was made out of comment text or stray pieces.
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.value(QStringLiteral("k")), value);
    QVERIFY(report.skippedLines.isEmpty());
}

void TstStringsFile::badEntrySkipsOnlyItsLine_data()
{
    QTest::addColumn<QByteArray>("badLine");

    QTest::newRow("missing semicolon") << QByteArray(R"("bad" = "x")");
    QTest::newRow("missing equals") << QByteArray(R"("bad" "x";)");
    QTest::newRow("unquoted key") << QByteArray(R"(bad = "x";)");
    QTest::newRow("unclosed quote") << QByteArray(R"("bad" = "x;)");
    QTest::newRow("unknown escape") << QByteArray(R"("bad" = "\q";)");
    QTest::newRow("short unicode escape") << QByteArray(R"("bad" = "\U20A";)");
    QTest::newRow("non-hex unicode escape") << QByteArray(R"("bad" = "\U+0AC";)");
    QTest::newRow("lone high surrogate") << QByteArray(R"("bad" = "\UD83D";)");
    QTest::newRow("lone low surrogate") << QByteArray(R"("bad" = "\UDCB6";)");
    QTest::newRow("stray text") << QByteArray("garbage");
}

void TstStringsFile::badEntrySkipsOnlyItsLine()
{
    QFETCH(QByteArray, badLine);
    const QByteArray source = "\"a\" = \"1\";\n" + badLine + "\n\"b\" = \"2\";\n\"c\" = \"3\";\n";
    QTest::ignoreMessage(QtWarningMsg, "t.strings:2: malformed entry skipped");
    QXStringsFile::Report report;
    const auto table = QXStringsFile::parse(source, QStringLiteral("t.strings"), &report);
    QCOMPARE(report.skippedLines, QList<int> {2});
    QCOMPARE(table.size(), 3);
    QCOMPARE(table.value(QStringLiteral("a")), QStringLiteral("1"));
    QCOMPARE(table.value(QStringLiteral("b")), QStringLiteral("2"));
    QCOMPARE(table.value(QStringLiteral("c")), QStringLiteral("3"));
}

void TstStringsFile::invalidUtf8CostsOnlyItsEntry()
{
    // A Latin-1 "é" (0xE9), an overlong "/" (0xC0 0xAF) and a cut sequence: each ruins only its own entry.
    const QByteArray source = "\"a\" = \"caf\xE9\";\n"
                              "\"b\" = \"ok\";\n"
                              "\"c\" = \"\xC0\xAF\";\n"
                              "/* a bad byte in a comment \xFF costs nothing */\n"
                              "\"d\" = \"\xE2\x82\";\n"
                              "\"e\" = \"\xE2\x82\xAC\";\n";
    QTest::ignoreMessage(QtWarningMsg, "t.strings:1: entry with invalid encoding skipped");
    QTest::ignoreMessage(QtWarningMsg, "t.strings:3: entry with invalid encoding skipped");
    QTest::ignoreMessage(QtWarningMsg, "t.strings:5: entry with invalid encoding skipped");
    QXStringsFile::Report report;
    const auto table = QXStringsFile::parse(source, QStringLiteral("t.strings"), &report);
    QCOMPARE(report.skippedLines, (QList<int> {1, 3, 5}));
    // Entries a, c and d are dropped whole rather than kept with replacement characters.
    QCOMPARE(table.keys().size(), 2);
    QCOMPARE(table.value(QStringLiteral("b")), QStringLiteral("ok"));
    QCOMPARE(table.value(QStringLiteral("e")), QStringLiteral(u"€"));
}

void TstStringsFile::byteOrderMarks()
{
    const QString text = QStringLiteral(u"\"k\" = \"Złoty\";\n");
    // The UTF-8 mark goes before the text and must not become part of the first key.
    const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
    QCOMPARE(QXStringsFile::parse(utf8).value(QStringLiteral("k")), QStringLiteral(u"Złoty"));

    // UTF-16 little-endian, built by hand: a two-byte mark, then each code unit with its low byte
    // first.
    QByteArray utf16le("\xFF\xFE", 2);
    for (const QChar c : text) {
        utf16le.append(char(c.unicode() & 0xFF));
        utf16le.append(char(c.unicode() >> 8));
    }
    QCOMPARE(QXStringsFile::parse(utf16le).value(QStringLiteral("k")), QStringLiteral(u"Złoty"));

    // An unpaired surrogate in UTF-16 is as bad as a bad byte in UTF-8: only its entry goes.
    const QString withLoneSurrogate
        = QStringLiteral("\"a\" = \"x") + QChar(0xD800) + QStringLiteral("\";\n\"b\" = \"ok\";");
    QByteArray bad("\xFF\xFE", 2);
    for (const QChar c : withLoneSurrogate) {
        bad.append(char(c.unicode() & 0xFF));
        bad.append(char(c.unicode() >> 8));
    }
    QTest::ignoreMessage(QtWarningMsg, "t.strings:1: entry with invalid encoding skipped");
    // No report is passed here, yet the warning is still logged.
    const auto table = QXStringsFile::parse(bad, QStringLiteral("t.strings"));
    QCOMPARE(table.keys(), QList<QString> {QStringLiteral("b")});
}

void TstStringsFile::duplicateKeyKeepsTheLast()
{
    QTest::ignoreMessage(QtWarningMsg, "t.strings:3: duplicate key \"k\", the last text wins");
    QXStringsFile::Report report;
    const auto table = QXStringsFile::parse(
        "\"k\" = \"first\";\n\"j\" = \"x\";\n\"k\" = \"second\";\n", QStringLiteral("t.strings"), &report);
    QCOMPARE(table.value(QStringLiteral("k")), QStringLiteral("second"));
    QCOMPARE(report.duplicateKeys, QList<QString> {QStringLiteral("k")});
    // A duplicate key is reported separately and does not count as a skipped line.
    QVERIFY(report.skippedLines.isEmpty());
}

void TstStringsFile::quoteReadsBack()
{
    // The text mixes quotes, a backslash, line breaks, a tab, a control character and a non-ASCII
    // sign, and quote must turn each into a form parse decodes back to the same character.
    const QString text = QStringLiteral(u"a \"b\" \\ c\nd\te\r\x01 €");
    // Nothing is added around quote's result, so quote must supply the enclosing quotation marks
    // itself.
    const QByteArray source = "\"k\" = " + QXStringsFile::quote(text).toUtf8() + ";";
    QCOMPARE(QXStringsFile::parse(source).value(QStringLiteral("k")), text);
}

void TstStringsFile::missingFileIsEmpty()
{
    QTest::ignoreMessage(QtWarningMsg, ":/l10n/xx.lproj/Localizable.strings: cannot read the table");
    // "xx" is not a shipped folder, so load logs the read failure and returns an empty table.
    QVERIFY(QXStringsFile::load(QXStringsFile::pathForFolder(QStringLiteral("xx"))).isEmpty());
}

QTEST_GUILESS_MAIN(TstStringsFile)
#include "tst_stringsfile.moc"

#include "QXStringsFile.h"

#include "L10nLog.h"

#include <QFile>
#include <QStringDecoder>

namespace
{

/// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool isValidUtf8(QByteArrayView bytes)
{
    // Walks one whole sequence per step; a lead byte fixes the length.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // `minimum` is the smallest code point that needs this length, so the overlong C0 80
        // decodes to 0 and fails the check below.
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
            minimum = 0x10000;
        } else {
            // Continuation bytes (10xxxxxx) in lead position and F8 to FF land here.
            return false;
        }
        // A sequence cut off by the end of the line fails.
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Covers overlong forms, values past U+10FFFF and encoded surrogates.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// The value of a hex digit in either case, -1 for any other character.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

/// The table's text, and for each line (from 1) whether its bytes were not valid UTF-8.
struct DecodedText {
    QString text;
    QList<bool> badLines;
};

DecodedText decode(const QByteArray &data, const QString &fileName)
{
    DecodedText decoded;
    decoded.badLines.append(false); // lines count from 1
    // Either UTF-16 byte-order mark selects UTF-16. Line flags are then taken from the decoded
    // text, not the bytes.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16, QStringDecoder::Flag::Stateless);
        decoded.text = decoder(data);
        if (decoder.hasError())
            qCWarning(lcL10n, "%s: invalid UTF-16 replaced", qUtf8Printable(fileName));
        // The decoder passes unpaired surrogates through; like bad UTF-8 they cost the entry on their line.
        decoded.badLines.append(false);
        const QString &text = decoded.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\n') {
                decoded.badLines.append(false);
            } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                // Skips the low half of a well-formed pair.
                ++i;
            } else if (c.isSurrogate()) {
                // Flags the line currently being counted.
                decoded.badLines.last() = true;
            }
        }
        return decoded;
    }
    QByteArrayView rest(data);
    // The UTF-8 byte-order mark is dropped before the first line.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    // '\n' never occurs inside a UTF-8 sequence, so each line can be checked on its own and a bad byte
    // costs only the entry on its line.
    for (;;) {
        const qsizetype newline = rest.indexOf('\n');
        // The line keeps its '\n' so the text keeps its breaks; a last line without '\n' is taken
        // whole.
        const QByteArrayView line = newline < 0 ? rest : rest.first(newline + 1);
        decoded.badLines.append(!isValidUtf8(line));
        // A bad line is still converted, so later positions and line numbers stay aligned; its
        // entry is dropped through the flag.
        decoded.text += QString::fromUtf8(line);
        if (newline < 0)
            break;
        rest = rest.sliced(newline + 1);
    }
    return decoded;
}

// A scanner over the decoded text. m_pos indexes the next character and m_line is its line from 1;
// only advance() moves them, which keeps the two in step.
class Reader
{
public:
    Reader(DecodedText decoded, const QString &fileName, QXStringsFile::Report *report)
        : m_text(std::move(decoded.text))
        , m_badLines(std::move(decoded.badLines))
        , m_fileName(fileName)
        , m_report(report)
    {
    }

    QHash<QString, QString> run()
    {
        QHash<QString, QString> table;
        for (;;) {
            skipBlanksAndComments();
            if (atEnd())
                break;
            // Saved so that a failed entry can be rewound.
            const qsizetype start = m_pos;
            const int line = m_line;
            QString key;
            QString value;
            const bool wellFormed = readString(key) && skipTo(u'=') && readStringAfterBlanks(value) && skipTo(u';');
            // Checks every line from the key to the ';', so a multi-line value is dropped if any
            // of its lines had bad bytes.
            if (wellFormed && !touchesBadLine(line, m_line)) {
                if (table.contains(key)) {
                    qCWarning(lcL10n,
                        "%s:%d: duplicate key \"%s\", the last text wins",
                        qUtf8Printable(m_fileName),
                        line,
                        qUtf8Printable(key));
                    if (m_report)
                        m_report->duplicateKeys.append(key);
                }
                // insert() overwrites, so the last text wins.
                table.insert(key, value);
                continue;
            }
            if (wellFormed)
                qCWarning(lcL10n, "%s:%d: entry with invalid encoding skipped", qUtf8Printable(m_fileName), line);
            else
                qCWarning(lcL10n, "%s:%d: malformed entry skipped", qUtf8Printable(m_fileName), line);
            if (m_report)
                m_report->skippedLines.append(line);
            // Also taken for well-formed entries on flagged lines.
            resumeAfterLine(start, line);
        }
        return table;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return m_text.at(m_pos); }

    void advance()
    {
        if (m_text.at(m_pos) == u'\n')
            ++m_line;
        ++m_pos;
    }

    bool touchesBadLine(int first, int last) const
    {
        // Lines past the flag list count as valid.
        for (int line = first; line <= last && line < m_badLines.size(); ++line) {
            if (m_badLines.at(line))
                return true;
        }
        return false;
    }

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            // isSpace() includes '\n', which advance() counts.
            if (peek().isSpace()) {
                advance();
            } else if (QStringView(m_text).sliced(m_pos).startsWith(u"//")) {
                // Stops at the '\n', which the next pass consumes as a blank.
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else if (QStringView(m_text).sliced(m_pos).startsWith(u"/*")) {
                advance();
                advance();
                while (!atEnd() && !QStringView(m_text).sliced(m_pos).startsWith(u"*/"))
                    advance();
                // An unclosed block comment runs to the end of the text, and run() then stops.
                if (!atEnd()) {
                    advance();
                    advance();
                }
            } else {
                break;
            }
        }
    }

    /// After a bad entry, reading goes on at the line after the one the entry started on, whatever the
    /// failed attempt consumed (an unclosed quote must not swallow the rest of the table).
    void resumeAfterLine(qsizetype start, int line)
    {
        // Rewinding discards everything the failed read consumed, including text swallowed by an
        // unclosed quote.
        m_pos = start;
        m_line = line;
        // Stops just past the '\n' that ends the entry's first line, or at the end of the text.
        while (!atEnd() && m_line == line)
            advance();
    }

    bool skipTo(QChar expected)
    {
        skipBlanksAndComments();
        if (atEnd() || peek() != expected)
            return false;
        advance();
        return true;
    }

    bool readStringAfterBlanks(QString &out)
    {
        skipBlanksAndComments();
        return readString(out);
    }

    /// Reads four hex digits after \U; false when they are not there.
    bool readUnit(char16_t &unit)
    {
        // Four characters must remain; "\U00e9" gives U+00E9.
        if (m_pos + 4 > m_text.size())
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(peek());
            if (digit < 0)
                return false;
            // Digits accumulate most significant first: "20AC" gives 0x20AC.
            unit = char16_t(unit * 16 + digit);
            advance();
        }
        return true;
    }

    bool readString(QString &out)
    {
        if (atEnd() || peek() != u'"')
            return false;
        advance();
        while (!atEnd()) {
            const QChar c = peek();
            advance();
            // An unescaped quote ends the string.
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            // A backslash as the last character makes the entry malformed.
            if (atEnd())
                return false;
            const QChar e = peek();
            advance();
            switch (e.unicode()) {
            case u'n':
                out.append(u'\n');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u'"':
            case u'\\':
            case u'\'':
                out.append(e);
                break;
            case u'U':
            case u'u': {
                char16_t unit = 0;
                // A low half with no high half before it fails the entry.
                if (!readUnit(unit) || QChar::isLowSurrogate(unit))
                    return false;
                if (QChar::isHighSurrogate(unit)) {
                    // The other half must follow at once as its own escape.
                    char16_t low = 0;
                    // At least a backslash and a letter must follow; readUnit() checks the digits.
                    // Example: "\UD83D\UDE00" is appended as one pair.
                    if (m_pos + 2 > m_text.size() || peek() != u'\\')
                        return false;
                    advance();
                    if (peek() != u'U' && peek() != u'u')
                        return false;
                    advance();
                    if (!readUnit(low) || !QChar::isLowSurrogate(low))
                        return false;
                    out.append(QChar(unit));
                    out.append(QChar(low));
                    break;
                }
                out.append(QChar(unit));
                break;
            }
            default:
                // Any other escape, such as "\x", makes the entry malformed.
                return false;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    const QString m_text;
    const QList<bool> m_badLines;
    const QString m_fileName;
    QXStringsFile::Report *m_report;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

QHash<QString, QString> QXStringsFile::parse(const QByteArray &data, const QString &fileName, Report *report)
{
    // Decoding finishes before reading, so Reader sees both the text and the flags.
    return Reader(decode(data, fileName), fileName, report).run();
}

QHash<QString, QString> QXStringsFile::load(const QString &path, Report *report)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcL10n, "%s: cannot read the table", qUtf8Printable(path));
        // An unreadable file gives an empty table, and the report stays untouched.
        return {};
    }
    return parse(file.readAll(), path, report);
}

QString QXStringsFile::pathForFolder(const QString &folder)
{
    // Example: "de" gives ":/l10n/de.lproj/Localizable.strings".
    return QStringLiteral(":/l10n/%1.lproj/Localizable.strings").arg(folder);
}

// Writes each character so that readString() reads it back unchanged: quote, backslash, '\n', '\t'
// and '\r' get their escapes.
QString QXStringsFile::quote(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(u'"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            quoted.append(u"\\\"");
            break;
        case u'\\':
            quoted.append(u"\\\\");
            break;
        case u'\n':
            quoted.append(u"\\n");
            break;
        case u'\t':
            quoted.append(u"\\t");
            break;
        case u'\r':
            quoted.append(u"\\r");
            break;
        default:
            // Other control characters become four hex digits, which readUnit() accepts in lower
            // case: 0x01 gives "\U0001".
            if (c.unicode() < 0x20)
                quoted.append(QStringLiteral("\\U%1").arg(int(c.unicode()), 4, 16, QChar(u'0')));
            else
                quoted.append(c);
        }
    }
    quoted.append(u'"');
    return quoted;
}

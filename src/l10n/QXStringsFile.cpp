#include "QXStringsFile.h"

#include "L10nLog.h"

#include <QFile>

namespace
{

class Reader
{
public:
    Reader(const QString &text, const QString &fileName) : m_text(text), m_fileName(fileName) { }

    QHash<QString, QString> run()
    {
        QHash<QString, QString> table;
        for (;;) {
            skipBlanksAndComments();
            if (atEnd())
                break;
            const int line = m_line;
            QString key;
            QString value;
            if (readString(key) && skipTo(u'=') && readStringAfterBlanks(value) && skipTo(u';')) {
                table.insert(key, value);
                continue;
            }
            qCWarning(lcL10n, "%s:%d: malformed entry skipped", qUtf8Printable(m_fileName), line);
            skipLine(line);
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

    void skipBlanksAndComments()
    {
        while (!atEnd()) {
            if (peek().isSpace()) {
                advance();
            } else if (m_text.mid(m_pos, 2) == u"//") {
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else if (m_text.mid(m_pos, 2) == u"/*") {
                advance();
                advance();
                while (!atEnd() && m_text.mid(m_pos, 2) != u"*/")
                    advance();
                if (!atEnd()) {
                    advance();
                    advance();
                }
            } else {
                break;
            }
        }
    }

    /// After a malformed entry, go on at the line that follows the one it started on.
    void skipLine(int line)
    {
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

    bool readString(QString &out)
    {
        if (atEnd() || peek() != u'"')
            return false;
        advance();
        while (!atEnd()) {
            const QChar c = peek();
            advance();
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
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
                if (m_pos + 4 > m_text.size())
                    return false;
                bool ok = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
                if (!ok)
                    return false;
                for (int i = 0; i < 4; ++i)
                    advance();
                out.append(QChar(char16_t(code)));
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    const QString m_text;
    const QString m_fileName;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace

QHash<QString, QString> QXStringsFile::parse(const QByteArray &utf8, const QString &fileName)
{
    return Reader(QString::fromUtf8(utf8), fileName).run();
}

QHash<QString, QString> QXStringsFile::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll(), path);
}

QString QXStringsFile::pathForFolder(const QString &folder)
{
    return QStringLiteral(":/l10n/%1.lproj/Localizable.strings").arg(folder);
}

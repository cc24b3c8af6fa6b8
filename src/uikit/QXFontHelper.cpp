#include "QXFontHelper.h"

#include "UiKitLog.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>

namespace
{

constexpr auto kAmountFontResource = ":/fonts/DSEG7Classic-Regular.ttf";

// "zh-Hant", "zh_Hant_TW" and "ZH-tw" alike: lower-case subtags.
QStringList languageParts(const QString &language)
{
    return QString(language).replace(u'_', u'-').toLower().split(u'-', Qt::SkipEmptyParts);
}

} // namespace

QXFontHelper::QXFontHelper(QObject *parent) : QObject(parent), m_amountFontFamily(loadBundledFonts()) { }

QXFontHelper *QXFontHelper::create(QQmlEngine *, QJSEngine *)
{
    return new QXFontHelper(nullptr); // owned by the engine
}

QString QXFontHelper::loadBundledFonts()
{
    static QMutex mutex;
    static bool loaded = false;
    static QString family;
    QMutexLocker lock(&mutex);
    if (loaded)
        return family;
    loaded = true;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kAmountFontResource));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        qCWarning(lcUiKit) << "cannot load the amount font" << kAmountFontResource;
    else
        family = families.first();
    return family;
}

bool QXFontHelper::isCjkLanguage(const QString &language)
{
    const QString primary = languageParts(language).value(0);
    return primary == u"ja" || primary == u"ko" || primary == u"zh";
}

QString QXFontHelper::cjkFamilyForLanguage(const QString &language)
{
    const QStringList parts = languageParts(language);
    const QString primary = parts.value(0);
    if (primary == u"ja")
        return QStringLiteral("Noto Sans CJK JP");
    if (primary == u"ko")
        return QStringLiteral("Noto Sans CJK KR");
    if (primary == u"zh") {
        for (const QString &part : parts.mid(1)) {
            if (part == u"hant" || part == u"tw" || part == u"hk" || part == u"mo")
                return QStringLiteral("Noto Sans CJK TC");
        }
    }
    return QStringLiteral("Noto Sans CJK SC");
}

QStringList QXFontHelper::interfaceFamilies(const QString &language)
{
    const QString cjk = cjkFamilyForLanguage(language);
    // Qt caches the fallback fonts of a primary family: once "Noto Sans" has fallen back to one CJK family in
    // this process, naming another one after it changes nothing. A CJK interface therefore leads with its own CJK
    // family (which has Latin letters too); the others keep Noto Sans first and rarely show Han text at all.
    if (isCjkLanguage(language))
        return {cjk, QStringLiteral("Noto Sans")};
    return {QStringLiteral("Noto Sans"), cjk};
}

void QXFontHelper::applyInterfaceFont(const QString &language)
{
    QFont font = QGuiApplication::font();
    font.setFamilies(interfaceFamilies(language));
    QGuiApplication::setFont(font);
}

bool QXFontHelper::amountFontSupports(char32_t character)
{
    static const QRawFont font = [] {
        QFile file(QString::fromLatin1(kAmountFontResource));
        if (!file.open(QIODevice::ReadOnly))
            return QRawFont();
        return QRawFont(file.readAll(), 12);
    }();
    return font.isValid() && font.supportsCharacter(character);
}

QVariantList QXFontHelper::amountRuns(const QString &text)
{
    QVariantList runs;
    QString run;
    bool runIsSegment = false;
    const auto flush = [&] {
        if (!run.isEmpty())
            runs.append(QVariantMap {{QStringLiteral("text"), run}, {QStringLiteral("segment"), runIsSegment}});
        run.clear();
    };
    for (const char32_t character : QStringView(text).toUcs4()) {
        const bool segment = amountFontSupports(character);
        if (segment != runIsSegment)
            flush();
        runIsSegment = segment;
        run += QString::fromUcs4(&character, 1);
    }
    flush();
    return runs;
}

#include "QXFontHelper.h"

#include "UiKitLog.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

namespace
{

constexpr auto kAmountFontResource = ":/fonts/DSEG7Classic-Regular.ttf";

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

QString QXFontHelper::cjkFamilyForLanguage(const QString &language)
{
    // Accept both "zh-Hant" and "zh_Hant", and region forms such as "zh-TW".
    const QStringList parts = QString(language).replace(u'_', u'-').toLower().split(u'-', Qt::SkipEmptyParts);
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
    return {QStringLiteral("Noto Sans"), cjkFamilyForLanguage(language)};
}

void QXFontHelper::applyInterfaceFont(const QString &language)
{
    QFont font = QGuiApplication::font();
    font.setFamilies(interfaceFamilies(language));
    QGuiApplication::setFont(font);
}

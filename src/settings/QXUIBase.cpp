/*
 * Gathers the locale, language, hardware, system and time zone into DeviceFacts, formats them as
 * one report, and guesses from the screen size whether the device is a tablet.
 */
#include "QXUIBase.h"

#include "QXLanguageHelper.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>
#include <QTimeZone>

#include <cmath>

#if defined(Q_OS_UNIX)
#include <sys/utsname.h>
#endif

namespace
{

// Prefers the kernel's machine field from uname on Unix systems; where uname fails or is absent,
// Qt's CPU architecture name is used.
QString machineIdentifier()
{
#if defined(Q_OS_UNIX)
    utsname names {};
    if (uname(&names) == 0)
        return QString::fromLocal8Bit(names.machine);
#endif
    return QSysInfo::currentCpuArchitecture();
}

} // namespace

QXUIBase::DeviceFacts QXUIBase::currentDeviceFacts()
{
    const QLocale locale = QLocale::system();
    DeviceFacts facts;
    facts.countryName = locale.nativeTerritoryName();
    facts.countryCode = QLocale::territoryToCode(locale.territory());
    // The localisation the platform would pick for the application, named in its own language.
    const QString folder = QXLanguageHelper::platformFolder(QXLanguageHelper::devicePreferredLanguages());
    // The folder's "-" separators become "_" before QLocale reads the name; when QLocale yields no
    // native name, the folder text itself is shown.
    QString language = QLocale(QString(folder).replace(u'-', u'_')).nativeLanguageName();
    if (language.isEmpty())
        language = folder;
    facts.languageName = language;
    facts.model = machineIdentifier();
    facts.systemVersion = QSysInfo::prettyProductName();
    facts.timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    return facts;
}

QString QXUIBase::deviceInfo(const DeviceFacts &facts)
{
    return QStringLiteral("Country: %1\nCountry Code: %2\nLanguage: %3\nDevice: %4\niOS Ver: %5\nTimeZone: %6")
        .arg(
            facts.countryName, facts.countryCode, facts.languageName, facts.model, facts.systemVersion, facts.timeZone);
}

bool QXUIBase::isPad()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSizeF size = screen->physicalSize(); // millimetres
        // For example, a 90 × 160 mm screen has a diagonal of about 183.6 mm, which is 7.2 inches,
        // so it counts as a tablet.
        const double inches = std::hypot(size.width(), size.height()) / 25.4;
        return inches >= 7.0;
    }
#endif
    // Also reached on a phone or tablet that reports no primary screen.
    return false;
}

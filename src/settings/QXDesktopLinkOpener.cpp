/*
 * Opens links through QDesktopServices and, on Unix desktops other than macOS and Android, checks
 * each non-web scheme against the default handler that xdg-mime reports. canOpenUrl relies on
 * schemeHandler, which runs xdg-mime and waits up to three seconds for it; openUrl only forwards
 * the link and logs a failure.
 */
#include "QXDesktopLinkOpener.h"

#include "SettingsLog.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace
{
constexpr int kQueryTimeoutMs = 3000;
} // namespace

QString QXDesktopLinkOpener::schemeHandler(const QString &scheme, bool *available)
{
    if (available)
        *available = false;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(
        xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // A run that times out or crashes is killed and waited for, and `available` stays false, so
    // the caller treats the scheme as unknown rather than unhandled.
    if (!query.waitForFinished(kQueryTimeoutMs) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(kQueryTimeoutMs);
        return {};
    }
    if (available)
        *available = true;
    // A normal exit with empty output means xdg-mime ran but names no handler; trimming drops the
    // trailing newline.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool QXDesktopLinkOpener::canOpenUrl(const QUrl &url) const
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (url.scheme() != u"http" && url.scheme() != u"https") {
        bool available = false;
        const QString handler = schemeHandler(url.scheme(), &available);
        // Without xdg-mime nothing can be asked in advance; opening the link will tell.
        return !available || !handler.isEmpty();
    }
#endif
    return true;
}

bool QXDesktopLinkOpener::openUrl(const QUrl &url)
{
    const bool opened = QDesktopServices::openUrl(url);
    // The query is removed from the logged address, so a mailto: subject or body does not reach
    // the log.
    if (!opened)
        qCInfo(lcSettings, "could not open %s", qUtf8Printable(url.toDisplayString(QUrl::RemoveQuery)));
    return opened;
}

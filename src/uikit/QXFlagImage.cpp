#include "QXFlagImage.h"

#include "QXBadgePainter.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace
{

bool isCurrencyCode(const QString &code)
{
    // Empty text and anything longer than ten characters are rejected before any character is
    // looked at.
    if (code.isEmpty() || code.size() > 10)
        return false;
    for (const QChar c : code) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

/// Draws the badge of the code in the request id: "XYZ" or "XYZ" plus a size hint from the Image item.
class BadgeImageProvider : public QQuickImageProvider
{
public:
    BadgeImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // An id that fails the check, such as the "_" that imageUrl() sends for non-codes, is
        // drawn as a "?" badge.
        const QString code = isCurrencyCode(id) ? id.toUpper() : QStringLiteral("?");
        int edge = std::max(requestedSize.width(), requestedSize.height());
        if (edge <= 0)
            edge = QXFlagImage::kImageSize;
        // With no requested size the edge is 128; a request of 1000 × 40 gives 1000, which is
        // clamped to 512.
        edge = std::clamp(edge, 16, 512);
        if (size)
            *size = QSize(edge, edge);
        return QXBadgePainter::renderBadge(code, QXBadgePainter::colorForCode(code), edge, QGuiApplication::font());
    }
};

} // namespace

QXFlagImage::QXFlagImage(QObject *parent) : QObject(parent) { }

QXFlagImage *QXFlagImage::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    registerImageProvider(qmlEngine);
    return new QXFlagImage(nullptr); // owned by the engine
}

void QXFlagImage::registerImageProvider(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(kBadgeProviderId);
    // Checking first means a second create() on the same engine does not add another provider
    // under the same id.
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new BadgeImageProvider);
}

QString QXFlagImage::resourcePath(const QString &code)
{
    if (!isCurrencyCode(code))
        return {};
    return QStringLiteral(":/flags/currency_%1.png").arg(code.toLower());
}

bool QXFlagImage::hasImage(const QString &code)
{
    const QString path = resourcePath(code);
    return !path.isEmpty() && QFile::exists(path);
}

QUrl QXFlagImage::imageUrl(const QString &code)
{
    // Prefixing "qrc" turns ":/flags/currency_usd.png" into the URL "qrc:/flags/currency_usd.png".
    if (hasImage(code))
        return QUrl(QLatin1String("qrc") + resourcePath(code));
    const QString text = isCurrencyCode(code) ? code.toUpper() : QStringLiteral("_");
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(kBadgeProviderId), text));
}

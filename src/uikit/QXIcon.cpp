#include "QXIcon.h"

#include "UiKitLog.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace
{

constexpr int kDefaultSize = 24;

QString resourcePath(const QString &name)
{
    // A lower-case letter, then up to 31 letters, digits, "_" or "-": at most 32 characters, and
    // never "/" or ".", so the path stays inside ":/icons/".
    static const QRegularExpression valid(QStringLiteral("^[a-z][a-z0-9_-]{0,31}$"));
    if (!valid.match(name).hasMatch())
        return {};
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

class IconProvider final : public QQuickImageProvider
{
public:
    IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

    // id: "<name>/<rrggbbaa>"
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        const QString name = id.section(u'/', 0, 0);
        const QString hex = id.section(u'/', 1, 1);
        QColor color = Qt::black;
        // Anything other than exactly eight hex digits, including a missing colour part, leaves
        // the icon black.
        if (hex.size() == 8) {
            bool ok = false;
            const uint rgba = hex.toUInt(&ok, 16);
            if (ok)
                color = QColor::fromRgba((rgba >> 8) | ((rgba & 0xff) << 24));
        }
        const int width = requestedSize.width() > 0 ? requestedSize.width() : kDefaultSize;
        // A height-only request still gets width 24, and a width-only request gets a square image.
        const int height = requestedSize.height() > 0 ? requestedSize.height() : width;
        QImage image = QXIcon::render(name, color, width, height);
        if (image.isNull()) {
            qCWarning(lcUiKit) << "no icon named" << name;
            image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

QXIcon::QXIcon(QObject *parent) : QObject(parent) { }

QXIcon *QXIcon::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    registerImageProvider(qmlEngine);
    return new QXIcon(nullptr); // owned by the engine
}

void QXIcon::registerImageProvider(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(QString::fromLatin1(kProviderId)))
        engine->addImageProvider(QString::fromLatin1(kProviderId), new IconProvider);
}

bool QXIcon::hasIcon(const QString &name)
{
    const QString path = resourcePath(name);
    return !path.isEmpty() && QFile::exists(path);
}

QUrl QXIcon::url(const QString &name, const QColor &color)
{
    const QRgb rgba = color.rgba();
    // Packs the colour as rrggbbaa. The zero-padded 8-digit arg keeps leading zeros, so opaque
    // black becomes "000000ff" rather than "ff", which is the form the provider's eight-digit
    // check needs.
    const uint packed
        = (uint(qRed(rgba)) << 24) | (uint(qGreen(rgba)) << 16) | (uint(qBlue(rgba)) << 8) | uint(qAlpha(rgba));
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QLatin1String(kProviderId), name, QStringLiteral("%1").arg(packed, 8, 16, QLatin1Char('0'))));
}

QImage QXIcon::render(const QString &name, const QColor &color, int width, int height)
{
    const QString path = resourcePath(name);
    QFile file(path);
    if (path.isEmpty() || width <= 0 || height <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    // The SVG renderer draws the stroke in the colour named in place of currentColor; the alpha goes on as an
    // opacity of the whole picture.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(color.alphaF());
    // Square icons keep their proportions inside a wider or taller image.
    const int side = std::min(width, height);
    // For a 48 × 24 request, side is 24 and the icon is drawn at x 12, y 0.
    renderer.render(&painter, QRectF((width - side) / 2.0, (height - side) / 2.0, side, side));
    return image;
}

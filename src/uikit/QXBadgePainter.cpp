#include "QXBadgePainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace
{

double channelLuminance(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor &c)
{
    return 0.2126 * channelLuminance(c.redF()) + 0.7152 * channelLuminance(c.greenF())
        + 0.0722 * channelLuminance(c.blueF());
}

// FNV-1a: stable across runs, platforms and Qt versions, unlike qHash, which is seeded per process.
quint32 stableHash(const QString &text)
{
    quint32 h = 2166136261u;
    for (const char byte : text.toUtf8()) {
        h ^= static_cast<unsigned char>(byte);
        h *= 16777619u;
    }
    return h;
}

} // namespace

namespace QXBadgePainter
{

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor colorForCode(const QString &code)
{
    const quint32 h = stableHash(code.toUpper());
    const int hue = static_cast<int>(h % 360u);
    // A second slice of the hash varies the saturation a little, so neighbouring hues stay apart.
    const int saturation = 150 + static_cast<int>((h >> 9) % 70u);
    int lightness = 118;
    QColor color = QColor::fromHsl(hue, saturation, lightness);
    // Yellows and greens are light at any saturation: darken until white text reads well on them.
    while (contrastRatio(color, Qt::white) < 4.5 && lightness > 0) {
        lightness -= 4;
        color = QColor::fromHsl(hue, saturation, lightness);
    }
    return color;
}

QImage renderBadge(const QString &text, const QColor &disc, int size, const QFont &font)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0, 0, size, size));

    // Start from a size that suits two or three letters and shrink until the text fits well inside the disc.
    QFont f = font;
    f.setBold(true);
    const qreal maxWidth = size * 0.74;
    qreal pixelSize = size * (text.size() <= 2 ? 0.44 : 0.36);
    f.setPixelSize(static_cast<int>(pixelSize));
    while (QFontMetricsF(f).horizontalAdvance(text) > maxWidth && pixelSize > 6) {
        pixelSize -= 1;
        f.setPixelSize(static_cast<int>(pixelSize));
    }
    painter.setFont(f);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    return image;
}

QImage roundImage(const QImage &square, int size, bool flag)
{
    const QImage scaled = square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Filling an antialiased ellipse with the picture as its brush gives a smooth edge; a clip path would not.
    painter.setPen(Qt::NoPen);
    if (flag) {
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(0, 0, size, size));
    }
    painter.setBrush(QBrush(scaled));
    painter.drawEllipse(QRectF(0, 0, size, size));
    if (flag) {
        const qreal width = std::max<qreal>(1.0, size / 64.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 40), width));
        painter.drawEllipse(QRectF(width / 2, width / 2, size - width, size - width));
    }
    return image;
}

} // namespace QXBadgePainter

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

/// Draws the round images of the currency list: the badge (a short text on a coloured disc) that stands in for a
/// currency without a flag or coin image, and the round cut of a square flag. The build's asset generator and the
/// run-time fallback both draw through here, so a badge looks the same wherever it was made.
namespace QXBadgePainter
{

/// The disc colour of a code's badge: a hue taken from a hash of the upper-cased code, darkened until white text
/// on it reaches a contrast ratio of at least 4.5. The same code always gets the same colour.
[[nodiscard]] QColor colorForCode(const QString &code);

/// The contrast ratio (1 to 21) between two opaque colours, by relative luminance.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

/// A `size` × `size` image with a disc in `disc` and `text` centred on it in white, bold `font`, scaled down to fit
/// the disc. Outside the disc the image is transparent.
[[nodiscard]] QImage renderBadge(const QString &text, const QColor &disc, int size, const QFont &font);

/// `square` scaled to `size` × `size` and cut to a disc with a smooth edge; outside it the image is transparent.
/// A `flag` is laid on white first, so a flag with a shaped edge (Nepal's) still fills the disc, and gets a faint
/// dark ring at the edge, so a mostly white flag stays visible on a white row. Coins are discs already.
[[nodiscard]] QImage roundImage(const QImage &square, int size, bool flag);

} // namespace QXBadgePainter

// Build-time generator of Tivora's image and sound resources.
//
//   assetgen round IN.png OUT.png SIZE [flag]        cut a square picture to a disc of SIZE pixels
//   assetgen badge TEXT CODE OUT.png SIZE FONT_FILE  TEXT on the disc colour of CODE
//   assetgen click ID OUT.wav                        one of the key clicks, by sound identifier
//
// Exits non-zero with a message on any failure, so the build stops at the asset that went wrong.

#include "QXBadgePainter.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace
{

int fail(const QString &message)
{
    std::fprintf(stderr, "assetgen: %s\n", qPrintable(message));
    return 1;
}

int parseSize(const QString &text)
{
    bool ok = false;
    const int size = text.toInt(&ok);
    return ok && size >= 16 && size <= 1024 ? size : 0;
}

int round(const QStringList &args)
{
    if (args.size() < 3)
        return fail(QStringLiteral("round IN.png OUT.png SIZE [flag]"));
    const int size = parseSize(args[2]);
    if (size == 0)
        return fail(QStringLiteral("bad size %1").arg(args[2]));
    const QImage square(args[0]);
    if (square.isNull())
        return fail(QStringLiteral("cannot read %1").arg(args[0]));
    const QImage disc = QXBadgePainter::roundImage(square, size, args.size() > 3 && args[3] == u"flag");
    if (!disc.save(args[1], "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(args[1]));
    return 0;
}

int badge(const QStringList &args)
{
    if (args.size() < 5)
        return fail(QStringLiteral("badge TEXT CODE OUT.png SIZE FONT_FILE"));
    const int size = parseSize(args[3]);
    if (size == 0)
        return fail(QStringLiteral("bad size %1").arg(args[3]));
    // The font is loaded from a file the build names, so the badges do not depend on which fonts happen to be
    // installed under which family names.
    const int id = QFontDatabase::addApplicationFont(args[4]);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return fail(QStringLiteral("cannot load font %1").arg(args[4]));
    const QImage image
        = QXBadgePainter::renderBadge(args[0], QXBadgePainter::colorForCode(args[1]), size, QFont(families.first()));
    if (!image.save(args[2], "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(args[2]));
    return 0;
}

// ---- key clicks -------------------------------------------------------------------------------------------------

constexpr int kSampleRate = 44100;

// One click: a few decaying partials, optionally a noise burst, and a pitch glide. Short attack and release ramps
// keep the ends free of pops of their own.
struct ClickShape {
    double lengthMs;
    double decayMs; ///< time constant of the exponential decay
    double startHz; ///< tone frequency at the start; 0 for no tone
    double endHz; ///< frequency at the end of the glide
    double overtone; ///< level of the octave above the tone
    double noise; ///< level of the noise burst
    double noiseDecayMs; ///< the noise decays faster than the tone
};

bool shapeFor(int id, ClickShape &shape)
{
    switch (id) {
    case 1057: // a bright, short tick
        shape = {28, 3.5, 3100, 2900, 0.35, 0.15, 1.2};
        return true;
    case 1072: // a wooden tock
        shape = {45, 7.0, 1150, 950, 0.25, 0.20, 1.5};
        return true;
    case 1104: // a mechanical key: mostly noise with a low body
        shape = {26, 4.0, 420, 380, 0.10, 0.90, 2.0};
        return true;
    case 1113: // a soft pop that falls in pitch
        shape = {60, 11.0, 760, 380, 0.10, 0.05, 1.0};
        return true;
    default:
        return false;
    }
}

std::vector<int16_t> synthesise(const ClickShape &shape)
{
    const int count = static_cast<int>(shape.lengthMs * kSampleRate / 1000.0);
    std::vector<double> samples(static_cast<size_t>(count));
    uint32_t noiseState = 0x2545F491u; // fixed seed: the same bytes on every build
    double phase = 0;
    double lowPass = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = static_cast<double>(i) / count;
        const double hz = shape.startHz + (shape.endHz - shape.startHz) * progress;
        phase += 2 * std::numbers::pi * hz / kSampleRate;
        double value = 0;
        if (shape.startHz > 0)
            value += std::exp(-t * 1000.0 / shape.decayMs) * (std::sin(phase) + shape.overtone * std::sin(2 * phase));
        noiseState = noiseState * 1664525u + 1013904223u;
        const double white = static_cast<double>(noiseState >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        lowPass += 0.35 * (white - lowPass); // soften the hiss
        value += shape.noise * std::exp(-t * 1000.0 / shape.noiseDecayMs) * lowPass * 2.0;
        samples[static_cast<size_t>(i)] = value;
    }
    const int attack = kSampleRate / 2000; // 0.5 ms
    const int release = kSampleRate / 333; // 3 ms
    for (int i = 0; i < std::min(attack, count); ++i)
        samples[static_cast<size_t>(i)] *= static_cast<double>(i) / attack;
    for (int i = 0; i < std::min(release, count); ++i)
        samples[static_cast<size_t>(count - 1 - i)] *= static_cast<double>(i) / release;

    double peak = 0;
    for (const double s : samples)
        peak = std::max(peak, std::abs(s));
    const double gain = peak > 0 ? 0.5 / peak : 0; // peak at half of full scale: a click, not a bang
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (const double s : samples)
        pcm.push_back(static_cast<int16_t>(std::lround(s * gain * 32767.0)));
    return pcm;
}

void appendLe(QByteArray &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray wavFile(const std::vector<int16_t> &pcm)
{
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
    QByteArray out;
    out.append("RIFF");
    appendLe(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    appendLe(out, 16, 4); // fmt chunk size
    appendLe(out, 1, 2); // PCM
    appendLe(out, 1, 2); // mono
    appendLe(out, kSampleRate, 4); // sample rate
    appendLe(out, kSampleRate * 2, 4); // byte rate
    appendLe(out, 2, 2); // block align
    appendLe(out, 16, 2); // bits per sample
    out.append("data");
    appendLe(out, dataBytes, 4);
    for (const int16_t s : pcm)
        appendLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

int click(const QStringList &args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("click ID OUT.wav"));
    ClickShape shape {};
    if (!shapeFor(args[0].toInt(), shape))
        return fail(QStringLiteral("no click with identifier %1").arg(args[0]));
    QSaveFile file(args[1]);
    if (!file.open(QIODevice::WriteOnly) || file.write(wavFile(synthesise(shape))) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(args[1]));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a font database, and that needs a GUI application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("usage: assetgen round|badge|click ..."));
    const QString command = args.takeFirst();
    if (command == u"round")
        return round(args);
    if (command == u"badge")
        return badge(args);
    if (command == u"click")
        return click(args);
    return fail(QStringLiteral("unknown command %1").arg(command));
}

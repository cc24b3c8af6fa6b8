#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Resolves a currency code to its round flag, coin or badge image.
///
/// The build rasterises one image per known code into the resources as ":/flags/currency_<lower-case code>.png"
/// (128 × 128, round, transparent outside the disc). A code without such an image gets a badge drawn at run time
/// by the "currencybadge" image provider, in the same style as the badges made at build time.
class QXFlagImage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Edge length of the built images, in pixels: sharp in a 40-point view at three device pixels per point.
    static constexpr int kImageSize = 128;
    /// The image provider id under which run-time badges are served.
    static constexpr auto kBadgeProviderId = "currencybadge";

    /// No default argument: a default-constructible type would make QML 6.4 bypass create().
    explicit QXFlagImage(QObject *parent);

    /// QML's factory: also installs the badge provider in the engine, once.
    static QXFlagImage *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    /// Installs the badge image provider in `engine` unless one is there already.
    static void registerImageProvider(QQmlEngine *engine);

    /// The resource path of the built image of `code` (":/flags/currency_usd.png"), whether or not it exists;
    /// empty for text that is not a currency code (letters and digits only, at most 10).
    [[nodiscard]] static QString resourcePath(const QString &code);
    /// Whether the build made an image for `code`.
    [[nodiscard]] static bool hasImage(const QString &code);
    /// The URL to show for `code`: the built image, or else the run-time badge ("image://currencybadge/CODE").
    [[nodiscard]] static QUrl imageUrl(const QString &code);

    /// QML's access to imageUrl().
    Q_INVOKABLE [[nodiscard]] QUrl source(const QString &code) const { return imageUrl(code); }
};

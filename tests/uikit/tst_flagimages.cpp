// The currency images: one built image for every currency the store knows, round and of the built size; badges
// for the codes the map marks as generated; a run-time badge for any other code; and a QML grid of all of them.

#include "QXBadgePainter.h"
#include "QXCellHelper.h"
#include "QXDBHelper.h"
#include "QXFlagImage.h"
#include "QXUserDefaults.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The codes of a freshly seeded store: the seed batches less what the upgrades remove.
QStringList storeCodes()
{
    // The list is built once and kept in a function-local static, since every data function and
    // test asks for it; the temporary directory and the store are gone when the lambda returns,
    // but the sorted codes stay.
    static const QStringList codes = [] {
        QTemporaryDir dir;
        QXUserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        // The store and its defaults file live in the temporary directory, so each run starts from
        // nothing.
        QXDBHelper store(
            dir.path(), QByteArrayLiteral("flag-test"), defaults, {QStringLiteral("USD,EUR"), QStringLiteral("en")});
        store.openDatabase();
        QStringList list;
        for (const QXCurrency &currency : store.getAllCurrency())
            list.append(currency.shortName);
        // Sorted so it can be compared with the sorted codes of the map.
        list.sort();
        return list;
    }();
    return codes;
}

// Searches the item tree depth-first, the item itself first; returns null when no item has the
// name.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// One row of the flag map: code from the first column, source from the third and key from the
// fourth; the second column is not kept.
struct MapRow {
    QString code;
    QString source;
    QString key;
};

QList<MapRow> mapRows()
{
    // The map's path is fixed at build time; when the file cannot be opened the list is empty and
    // the count checks fail.
    QFile file(QStringLiteral(TIVORA_FLAG_MAP));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<MapRow> rows;
    // The first line names the columns and is skipped.
    file.readLine(); // header
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u',');
        // Lines that do not split into exactly four fields, such as a blank last line, are
        // dropped.
        if (fields.size() == 4)
            rows.append({fields[0], fields[2], fields[3]});
    }
    return rows;
}

// Compares red, green and blue only, ignoring alpha. With the default tolerance of 3, (40, 110,
// 196) and (42, 108, 199) match, but a difference of 4 in any channel does not.
bool closeColour(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TstFlagImages : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends the standard locations to test-only directories, so nothing here touches a
    // user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The same count on both sides and equal sorted lists mean each store code appears once in the
    // map, and the map holds no other code.
    void theMapCoversExactlyTheStore()
    {
        const QStringList codes = storeCodes();
        QCOMPARE(codes.size(), 264);
        QStringList mapped;
        for (const MapRow &row : mapRows())
            mapped.append(row.code);
        QCOMPARE(mapped.size(), 264);
        mapped.sort();
        QCOMPARE(mapped, codes);
    }

    void everyStoreCodeHasARoundImage_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &code : storeCodes())
            QTest::newRow(qPrintable(code)) << code;
    }

    void everyStoreCodeHasARoundImage()
    {
        QFETCH(QString, code);
        QVERIFY(QXFlagImage::hasImage(code));
        // Lookup ignores case, and the resource name is built from the lower-case code.
        QVERIFY(QXFlagImage::hasImage(code.toLower()));
        QCOMPARE(QXFlagImage::imageUrl(code), QUrl(QStringLiteral("qrc:/flags/currency_%1.png").arg(code.toLower())));

        const QImage image(QXFlagImage::resourcePath(code));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(QXFlagImage::kImageSize, QXFlagImage::kImageSize));
        QVERIFY(image.hasAlphaChannel());
        // The four corners must be fully transparent. Points 6 pixels in from the middle of each
        // side must be fully opaque, which a square picture or a smaller disc would fail.
        const int last = QXFlagImage::kImageSize - 1;
        const int mid = QXFlagImage::kImageSize / 2;
        // Transparent outside the disc, opaque inside it.
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        for (const QPoint inside : {QPoint(mid, 6), QPoint(6, mid), QPoint(mid, last - 6), QPoint(last - 6, mid)})
            QCOMPARE(qAlpha(image.pixel(inside)), 255);
    }

    void generatedRowsAreBadgesInTheCodesColour_data()
    {
        QTest::addColumn<QString>("code");
        int count = 0;
        for (const MapRow &row : mapRows()) {
            if (row.source == u"generated") {
                QTest::newRow(qPrintable(row.code)) << row.code;
                ++count;
            }
        }
        // The map must mark exactly ten codes as generated.
        QCOMPARE(count, 10);
    }

    void generatedRowsAreBadgesInTheCodesColour()
    {
        QFETCH(QString, code);
        const QImage image(QXFlagImage::resourcePath(code));
        QVERIFY(!image.isNull());
        // The colour a generated image should carry is the same one the painter picks at run time.
        const QColor disc = QXBadgePainter::colorForCode(code);
        // Near the edge of the disc there is no text: the disc colour shows.
        QVERIFY2(closeColour(image.pixelColor(QXFlagImage::kImageSize / 2, 8), disc),
            qPrintable(image.pixelColor(QXFlagImage::kImageSize / 2, 8).name() + QStringLiteral(" vs ") + disc.name()));
        // The text is there: a good share of the inner pixels are white.
        int white = 0;
        // The box from x 16 to 111 and y 40 to 87 holds 96 × 48 = 4608 pixels; more than 200 of
        // them within 10 of white counts as text.
        for (int y = 40; y < 88; ++y) {
            for (int x = 16; x < 112; ++x)
                white += closeColour(image.pixelColor(x, y), Qt::white, 10) ? 1 : 0;
        }
        QVERIFY2(white > 200, qPrintable(QString::number(white)));
    }

    void badgeColoursAreStableLegibleAndVaried()
    {
        QSet<QRgb> colours;
        for (const QString &code : storeCodes()) {
            // Each code's colour must not depend on case, and it must give white text a contrast
            // of at least 4.5.
            const QColor colour = QXBadgePainter::colorForCode(code);
            QCOMPARE(QXBadgePainter::colorForCode(code.toLower()), colour);
            QVERIFY2(QXBadgePainter::contrastRatio(colour, Qt::white) >= 4.5,
                qPrintable(code + QLatin1Char(0x20) + colour.name()));
            // Colours are gathered by RGB value to count how many differ.
            colours.insert(colour.rgb());
        }
        // A hash that collapsed would paint every badge alike.
        QVERIFY2(colours.size() > 200, qPrintable(QString::number(colours.size())));
        // Fixed values: the colour must not change between builds, runs or machines.
        QCOMPARE(QXBadgePainter::colorForCode(QStringLiteral("XAU")).name(), QStringLiteral("#286ec4"));
        // 21 is (1 + 0.05) / (0 + 0.05), the luminance of white over that of black, with 0.05
        // added to each.
        QCOMPARE(QXBadgePainter::contrastRatio(Qt::black, Qt::white), 21.0);
    }

    void otherCodesFallBackToARunTimeBadge_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("badgeOf");
        // These codes have no built image. ZZZ and abc1 are put in upper case in both the URL and
        // the badge, while a code with path characters, or an empty code, becomes "_" in the URL
        // and is painted as a "?" badge.
        QTest::newRow("unknown code") << "ZZZ"
                                      << "image://currencybadge/ZZZ"
                                      << "ZZZ";
        QTest::newRow("lower case") << "abc1"
                                    << "image://currencybadge/ABC1"
                                    << "ABC1";
        QTest::newRow("path characters") << "../usd"
                                         << "image://currencybadge/_"
                                         << "?";
        QTest::newRow("empty") << ""
                               << "image://currencybadge/_"
                               << "?";
    }

    void otherCodesFallBackToARunTimeBadge()
    {
        QFETCH(QString, code);
        QFETCH(QString, url);
        QFETCH(QString, badgeOf);
        QVERIFY(!QXFlagImage::hasImage(code));
        QCOMPARE(QXFlagImage::imageUrl(code), QUrl(url));

        QQmlEngine engine;
        // The provider is looked up by the id it was registered under.
        QXFlagImage::registerImageProvider(&engine);
        auto *provider = static_cast<QQuickImageProvider *>(
            engine.imageProvider(QString::fromLatin1(QXFlagImage::kBadgeProviderId)));
        QVERIFY(provider);
        QSize size;
        // The URL's path is "/ZZZ" for the first row; mid(1) drops the slash to give the id the
        // provider expects. A 64 by 64 request must give back exactly that size.
        const QImage badge = provider->requestImage(QUrl(url).path().mid(1), &size, QSize(64, 64));
        QCOMPARE(size, QSize(64, 64));
        QCOMPARE(badge.size(), QSize(64, 64));
        // At (32, 4) the badge shows its disc colour near the top edge, and the corner outside the
        // disc is transparent.
        QVERIFY(closeColour(badge.pixelColor(32, 4), QXBadgePainter::colorForCode(badgeOf)));
        QCOMPARE(qAlpha(badge.pixel(0, 0)), 0);
    }

    // Loads every image through QML the way the list does and keeps a picture of the grid when
    // TIVORA_SCREENSHOT_DIR names a directory.
    void everyImageLoadsInQml()
    {
        QStringList codes = storeCodes();
        // ZZZ has no built image, so the grid also loads one badge through the image provider.
        codes << QStringLiteral("ZZZ"); // one run-time badge
        QQuickView view;
        // Set before setSource so the grid has its codes when it is first built.
        view.setInitialProperties({{QStringLiteral("codes"), codes}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(TIVORA_TEST_DIR "/FlagGrid.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        for (const QString &code : std::as_const(codes)) {
            // Each image in the grid is named flag_ plus its code.
            auto *image = findItem(view.rootObject(), QStringLiteral("flag_") + code);
            QVERIFY2(image, qPrintable(code));
            QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
            QCOMPARE(image->property("sourceSize").toSize(), QSize(120, 120));
        }

        const QImage grab = view.grabWindow();
        QVERIFY(!grab.isNull());
        const QString dir = qEnvironmentVariable("TIVORA_SCREENSHOT_DIR");
        // Without the variable nothing is written.
        if (!dir.isEmpty())
            QVERIFY(grab.save(dir + QStringLiteral("/flag-grid.png")));
    }
};

QTEST_MAIN(TstFlagImages)
#include "tst_flagimages.moc"

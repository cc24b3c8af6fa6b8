// The bundled fonts and key clicks: the seven-segment amount font, glyphs for every interface language and
// every currency symbol of the seed, the Han forms chosen by the interface language, and the click sounds.

#include "QXCurrencySeed.h"
#include "QXFontHelper.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QSoundEffect>
#include <QTextLayout>
#include <QtEndian>
#include <QtTest>

namespace
{

// Lays the text out as a single line and returns its glyph runs. Font fallback splits the text
// into one run per font actually used, so each run's raw font names the family that drew those
// characters.
QList<QGlyphRun> glyphRuns(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// The fonts whose glyph for some character was missing (glyph index 0), after font fallback.
QStringList fontsMissingGlyphs(const QString &text, const QFont &font)
{
    QStringList missing;
    for (const QGlyphRun &run : glyphRuns(text, font)) {
        // Glyph index 0 in a run means that font had no glyph for some character, even after
        // fallback. Its family is added once per such run, so one family can appear more than
        // once.
        if (run.glyphIndexes().contains(0u))
            missing << run.rawFont().familyName();
    }
    return missing;
}

// The family list from the helper comes first in the font, so fallback tries those families in
// order before any other font.
QFont interfaceFont(const QString &language)
{
    QFont font;
    font.setFamilies(QXFontHelper::interfaceFamilies(language));
    font.setPixelSize(20);
    return font;
}

// Header fields and 16-bit samples as readWav parses them. With more than one channel, the samples
// stay interleaved in one list.
struct Wav {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    QList<qint16> samples;
};

// Accepts only the plain 44-byte layout. That means RIFF at 0, WAVE and the fmt chunk at 8, the
// format tag at 20, the data chunk id at 36, its size at 40 and samples from 44. Any extra chunk
// makes it return false.
bool readWav(const QByteArray &bytes, Wav &wav)
{
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt ")
        return false;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (qFromLittleEndian<quint16>(data + 20) != 1) // PCM
        return false;
    wav.channels = qFromLittleEndian<quint16>(data + 22);
    wav.sampleRate = static_cast<int>(qFromLittleEndian<quint32>(data + 24));
    wav.bits = qFromLittleEndian<quint16>(data + 34);
    if (bytes.mid(36, 4) != "data")
        return false;
    const quint32 size = qFromLittleEndian<quint32>(data + 40);
    // The declared data size must cover every byte after the header. For example, a 4454-byte file
    // must declare 4410, and trailing chunks or padding are refused.
    if (size + 44 != static_cast<quint32>(bytes.size()) || wav.bits != 16)
        return false;
    // Each step reads one little-endian 16-bit sample, so 4410 data bytes give 2205 samples.
    for (quint32 i = 0; i < size; i += 2)
        wav.samples << qFromLittleEndian<qint16>(data + 44 + i);
    return true;
}

} // namespace

// Slots run in declaration order in one process, so font-helper state such as loaded fonts and the
// application font carries from one test to the next.
class TstResources : public QObject
{
    Q_OBJECT

private slots:
    void amountFontIsBundled()
    {
        const QString family = QXFontHelper::loadBundledFonts();
        QCOMPARE(family, QStringLiteral("DSEG7 Classic"));
        QCOMPARE(QXFontHelper::loadBundledFonts(), family); // once per process
        QVERIFY(QFontDatabase::families().contains(family));

        QFont font(family);
        font.setPixelSize(45);
        // The sample covers every digit, the minus sign and the decimal point. A single run means
        // fallback never took over, and no glyph 0 means the bundled font has all of them.
        const QList<QGlyphRun> runs = glyphRuns(QStringLiteral("-1234567890.5"), font);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().rawFont().familyName(), family);
        QVERIFY(!runs.first().glyphIndexes().contains(0u));
    }

    // Tags may use either separator and any case. Non-Han languages and the empty tag still map to
    // the simplified Chinese family, but are flagged as not CJK.
    void cjkFamilyFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("cjk");
        QTest::newRow("ja") << "ja"
                            << "Noto Sans CJK JP" << true;
        QTest::newRow("ko") << "ko"
                            << "Noto Sans CJK KR" << true;
        QTest::newRow("zh-Hans") << "zh-Hans"
                                 << "Noto Sans CJK SC" << true;
        QTest::newRow("zh-Hant") << "zh-Hant"
                                 << "Noto Sans CJK TC" << true;
        QTest::newRow("zh_Hant_TW") << "zh_Hant_TW"
                                    << "Noto Sans CJK TC" << true;
        QTest::newRow("zh-TW") << "zh-TW"
                               << "Noto Sans CJK TC" << true;
        QTest::newRow("zh_HK") << "zh_HK"
                               << "Noto Sans CJK TC" << true;
        QTest::newRow("zh-CN") << "zh-CN"
                               << "Noto Sans CJK SC" << true;
        QTest::newRow("bare zh") << "zh"
                                 << "Noto Sans CJK SC" << true;
        QTest::newRow("upper case") << "ZH-HANT"
                                    << "Noto Sans CJK TC" << true;
        QTest::newRow("en") << "en"
                            << "Noto Sans CJK SC" << false;
        QTest::newRow("pt-PT") << "pt-PT"
                               << "Noto Sans CJK SC" << false;
        QTest::newRow("empty") << ""
                               << "Noto Sans CJK SC" << false;
    }

    void cjkFamilyFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, family);
        QFETCH(bool, cjk);
        QCOMPARE(QXFontHelper::cjkFamilyForLanguage(language), family);
        QCOMPARE(QXFontHelper::isCjkLanguage(language), cjk);
        // For a CJK language its own Han family leads the list ahead of the general family.
        // Otherwise the general family leads and the Han family serves only as fallback.
        const QStringList families = cjk ? QStringList {family, QStringLiteral("Noto Sans")}
                                         : QStringList {QStringLiteral("Noto Sans"), family};
        QCOMPARE(QXFontHelper::interfaceFamilies(language), families);
    }

    // The same Han text is drawn in the forms of the interface language, whatever the process locale (C here,
    // under which fallback alone would pick the Japanese forms), and again after the language changed: the rows
    // run one after another in one process, as a user switching languages would.
    void hanTextUsesTheLanguagesForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("family");
        QTest::newRow("ja") << "ja"
                            << "Noto Sans CJK JP";
        QTest::newRow("ko") << "ko"
                            << "Noto Sans CJK KR";
        QTest::newRow("zh-Hans") << "zh-Hans"
                                 << "Noto Sans CJK SC";
        QTest::newRow("zh-Hant") << "zh-Hant"
                                 << "Noto Sans CJK TC";
    }

    void hanTextUsesTheLanguagesForms()
    {
        QFETCH(QString, language);
        QFETCH(QString, family);
        // These families must be installed on the system, so a row is skipped rather than failed
        // where one is absent.
        if (!QFontDatabase::families().contains(family))
            QSKIP("the Noto CJK fonts (fonts-noto-cjk) are not installed");
        const QList<QGlyphRun> runs = glyphRuns(QStringLiteral("汇率換算"), interfaceFont(language));
        QVERIFY(!runs.isEmpty());
        // Every run is checked, not just the first. A run in another Han family would mean
        // fallback drew some characters in other forms.
        for (const QGlyphRun &run : runs) {
            QCOMPARE(run.rawFont().familyName(), family);
            QVERIFY(!run.glyphIndexes().contains(0u));
        }
    }

    void everyInterfaceLanguageHasGlyphs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("de") << "de" << QStringLiteral("Währungsrechner: Größe, Äpfel, Öl, Übung");
        QTest::newRow("en") << "en" << QStringLiteral("Currency converter – last update");
        QTest::newRow("es") << "es" << QStringLiteral("Conversor de divisas: ¿añadir? ¡sí!");
        QTest::newRow("fr") << "fr" << QStringLiteral("Convertisseur de devises : œuvre, à jour, ça");
        QTest::newRow("ja") << "ja" << QStringLiteral("通貨換算・アップデート・ひらがな");
        QTest::newRow("ko") << "ko" << QStringLiteral("환율 변환기 업데이트");
        QTest::newRow("pl") << "pl" << QStringLiteral("Przelicznik walut: zażółć gęślą jaźń");
        QTest::newRow("pt-PT") << "pt-PT" << QStringLiteral("Conversor de moedas: atualização às três");
        QTest::newRow("ru") << "ru" << QStringLiteral("Конвертер валют: обновить, ёж");
        QTest::newRow("zh-Hans") << "zh-Hans" << QStringLiteral("货币换算，更新汇率");
        QTest::newRow("zh-Hant") << "zh-Hant" << QStringLiteral("貨幣換算，更新匯率");
        QTest::newRow("it") << "it" << QStringLiteral("Convertitore di valute: città, perché");
    }

    void everyInterfaceLanguageHasGlyphs()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        // Any family that lacked a glyph is named in the failure message.
        const QStringList missing = fontsMissingGlyphs(text, interfaceFont(language));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',')));
    }

    // One row per seed currency with a non-empty symbol, named by its short name, across the three
    // seed lists. Currencies without a symbol get no row.
    void everySeedSymbolHasGlyphs_data()
    {
        QTest::addColumn<QString>("symbol");
        for (const auto batch :
            {QXCurrencySeed::fiat(), QXCurrencySeed::cryptocurrencies(), QXCurrencySeed::version11()}) {
            for (const QXSeedCurrency &currency : batch) {
                const QString symbol = QString::fromUtf16(currency.symbol);
                if (!symbol.isEmpty())
                    QTest::newRow(currency.shortName) << symbol;
            }
        }
    }

    void everySeedSymbolHasGlyphs()
    {
        QFETCH(QString, symbol);
        // Symbols are checked under the English interface font, so they must be covered by the
        // general family or by fallback.
        const QStringList missing = fontsMissingGlyphs(symbol, interfaceFont(QStringLiteral("en")));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u',')));
    }

    // Only the family list may change while the point size stays. The old application font is
    // restored so later tests do not inherit the Han-first list.
    void applyingTheInterfaceFontKeepsItsSize()
    {
        const QFont before = QGuiApplication::font();
        QXFontHelper::applyInterfaceFont(QStringLiteral("zh-Hant"));
        QCOMPARE(QGuiApplication::font().families(), QXFontHelper::interfaceFamilies(QStringLiteral("zh-Hant")));
        QCOMPARE(QGuiApplication::font().pointSizeF(), before.pointSizeF());
        QGuiApplication::setFont(before);
    }

    void clicks_data()
    {
        QTest::addColumn<int>("id");
        for (const int id : {1057, 1072, 1104, 1113})
            QTest::newRow(qPrintable(QString::number(id))) << id;
    }

    // Short, mono, at half scale at their loudest, starting and ending quietly, and playable by Qt Multimedia.
    void clicks()
    {
        QFETCH(int, id);
        const QString path = QStringLiteral(":/sounds/click_%1.wav").arg(id);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Wav wav;
        QVERIFY(readWav(file.readAll(), wav));
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.sampleRate, 44100);
        // Duration comes from the sample count. For example, 2205 mono samples at 44100 Hz give 50
        // ms, inside the 15 to 100 ms window.
        const double ms = 1000.0 * wav.samples.size() / wav.sampleRate;
        QVERIFY2(ms >= 15 && ms <= 100, qPrintable(QString::number(ms)));
        int peak = 0;
        for (const qint16 s : std::as_const(wav.samples))
            peak = std::max(peak, std::abs(int(s)));
        // The peak must fall between 45% and 55% of 16-bit full scale, that is, strictly between
        // about 14745 and 18022.
        QVERIFY2(peak > 0.45 * 32767 && peak < 0.55 * 32767, qPrintable(QString::number(peak)));
        // The first and last samples must stay under 2% of full scale, about 655.
        QVERIFY(std::abs(wav.samples.first()) < 0.02 * 32767);
        QVERIFY(std::abs(wav.samples.last()) < 0.02 * 32767);

        QSoundEffect effect;
        // The resource path keeps its colon, so prefixing the scheme turns
        // ":/sounds/click_1057.wav" into "qrc:/sounds/click_1057.wav".
        effect.setSource(QUrl(QLatin1String("qrc") + path));
        // Loading is asynchronous. The test waits until the status settles either way, then
        // requires Ready, so a load failure shows as a mismatch rather than a timeout.
        QTRY_VERIFY(effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error);
        QCOMPARE(effect.status(), QSoundEffect::Ready);
    }

    void clicksDiffer()
    {
        QSet<QByteArray> sounds;
        for (const int id : {1057, 1072, 1104, 1113}) {
            QFile file(QStringLiteral(":/sounds/click_%1.wav").arg(id));
            QVERIFY(file.open(QIODevice::ReadOnly));
            sounds.insert(file.readAll());
        }
        // Byte-identical files collapse into one set entry, so four entries mean four distinct
        // files.
        QCOMPARE(sounds.size(), 4);
    }
};

QTEST_MAIN(TstResources)
#include "tst_resources.moc"

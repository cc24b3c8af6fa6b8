/*
 * Tests the conversion core, QXUtility and QXMainHelper, over a store in a temporary directory.
 * Typed amount text is converted into every listed currency through rates relative to USD and
 * saved to the profile. The often-used list and its source currency change through selecting,
 * moving, deleting and the add-currency screen. ConversionFixture builds the three objects in
 * dependency order and loads the list, and tests read results from arrCurrency, from the profile,
 * or from a reload of the saved profile as a restart would. Static helpers for rate text, colours,
 * code membership and icon names are checked on their own.
 */
#include "QXMainHelper.h"
#include "QXUtility.h"

#include "../store/StoreFixture.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace
{

/// A store plus the conversion core on top of it, with the list and source a test asks for.
struct ConversionFixture {
    // Order matters: the list and source are saved to the profile before reloadFromCurrency and
    // getOftenUsedCurrency read them back. The fixed point separator keeps amount parsing
    // independent of the machine's locale; tests that need another separator replace the provider
    // afterwards.
    ConversionFixture(const QString &directory, const QString &often, const QString &from)
        : store(directory), utility(store.dbHelper, store.profile), main(utility, store.dbHelper, store.profile)
    {
        store.open();
        store.profile.setOftenCurrency(often);
        store.profile.savePrileInfo(QXProfile::OftenCurrency);
        store.profile.setFromCurrency(from);
        store.profile.savePrileInfo(QXProfile::FromCurrency);
        utility.reloadFromCurrency();
        main.getOftenUsedCurrency();
        main.setDecimalSeparatorProvider([] { return QStringLiteral("."); });
    }

    // Short names in list order, as the rows are shown.
    QStringList codes() const
    {
        QStringList list;
        for (const QXCurrency &currency : main.arrCurrency())
            list.append(currency.shortName);
        return list;
    }

    // Returns NaN for a code that is not in the list. A listed row can hold NaN too, as with a
    // zero source rate, so NaN alone does not prove the code is absent.
    double valueOf(const QString &code) const
    {
        for (const QXCurrency &currency : main.arrCurrency()) {
            if (currency.shortName == code)
                return currency.convertValue;
        }
        return std::nan("");
    }

    // Members are constructed in declaration order, and utility and main are built from store's
    // dbHelper and profile, so store must stay declared first.
    StoreFixture store;
    QXUtility utility;
    QXMainHelper main;
};

} // namespace

class ConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("tivora.store.info=false"));
    }

    // Every rate is relative to USD, and a value is the amount divided by the source's rate, times
    // the row's rate. So 100 USD gives 100 / 1.0 * 0.8989 = 89.89 EUR and 100 / 1.0 * 102.6230 =
    // 10262.3 JPY.
    void convertsThroughTheDollar()
    {
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        f.main.setInputText(QStringLiteral("100"));
        f.main.convertRate();
        QCOMPARE(f.valueOf(QStringLiteral("USD")), 100.0);
        // The expected value is built as amount / source rate * row rate so QCOMPARE can match it
        // without tolerance; the fuzzy checks below state the rounded amounts.
        QCOMPARE(f.valueOf(QStringLiteral("EUR")), 100.0 / 1.0 * 0.8989);
        QCOMPARE(f.valueOf(QStringLiteral("JPY")), 100.0 / 1.0 * 102.6230);
        QVERIFY(qFuzzyCompare(f.valueOf(QStringLiteral("EUR")), 89.89));
        QVERIFY(qFuzzyCompare(f.valueOf(QStringLiteral("JPY")), 10262.3));
        QCOMPARE(f.store.profile.defaultMoney(), QStringLiteral("100"));

        f.store.profile.setFromCurrency(QStringLiteral("EUR"));
        f.utility.reloadFromCurrency(); // reloads the profile too, which holds USD
        QCOMPARE(f.utility.fromCurrency()->shortName, QStringLiteral("USD"));
        // Row 1 is EUR. With EUR as source, 1 EUR gives 1 / 0.8989 * 1.0 = 1.1124707976415618 USD.
        f.main.selectCurrencyAtIndex(1);
        f.main.setInputText(QStringLiteral("1"));
        f.main.convertRate();
        QCOMPARE(f.valueOf(QStringLiteral("USD")), 1.1124707976415618);
        // rateForShow rounds to ten decimals and drops trailing zeros, so the source shows 1 and
        // USD shows 1.1124707976.
        QCOMPARE(f.utility.rateForShow(*f.utility.fromCurrency()), QStringLiteral("1"));
        QCOMPARE(f.utility.rateForShow(f.main.arrCurrency().at(0)), QStringLiteral("1.1124707976"));
    }

    // A trailing separator is dropped from the stored amount, and a comma decimal is stored with a
    // point. Text that is no number converts to 0 but is stored as typed.
    void amountText_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("converted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing point") << "."
                                        << "12." << 12.0 << "12";
        QTest::newRow("trailing comma") << ","
                                        << "12," << 12.0 << "12";
        QTest::newRow("comma decimals") << ","
                                        << "1234,5" << 1234.5 << "1234.5";
        QTest::newRow("negative") << "."
                                  << "-3.25" << -3.25 << "-3.25";
        QTest::newRow("not a number") << "."
                                      << "abc" << 0.0 << "abc";
        QTest::newRow("zero point after a value") << "."
                                                  << "0." << 0.0 << "0";
    }

    void amountText()
    {
        QFETCH(QString, separator);
        QFETCH(QString, typed);
        QFETCH(double, converted);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), QStringLiteral("USD,EUR"), QStringLiteral("USD"));
        f.main.setDecimalSeparatorProvider([separator] { return separator; });
        // A first conversion of 5 gives the rows a nonzero value, so each row shows that the
        // second input really replaced it.
        f.main.setInputText(QStringLiteral("5"));
        f.main.convertRate();
        f.main.setInputText(typed);
        f.main.convertRate();
        QCOMPARE(f.valueOf(QStringLiteral("USD")), converted);
        QCOMPARE(f.store.profile.defaultMoney(), stored);
    }

    // After 0, typing 0. or -0. changes no value, so the list is not announced again and the
    // stored amount stays 0.
    void zeroPointKeepsAZeroList()
    {
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), QStringLiteral("USD,EUR"), QStringLiteral("USD"));
        f.main.setInputText(QStringLiteral("0"));
        f.main.convertRate();
        // The spy starts after the first conversion, so only the two later inputs are counted.
        QSignalSpy shown(&f.main, &QXMainHelper::currencyListChanged);
        for (const QString &typed : {QStringLiteral("0."), QStringLiteral("-0.")}) {
            f.main.setInputText(typed);
            f.main.convertRate();
        }
        QCOMPARE(shown.count(), 0);
        QCOMPARE(f.store.profile.defaultMoney(), QStringLiteral("0"));
    }

    // With EUR as source at rate 0, 1 EUR gives 1 / 0 * 1.0 = inf USD and 1 / 0 * 0 = NaN EUR. The
    // conversion must finish without a crash, and USD's rate text must read inf.
    void sourceRateOfZeroDoesNotCrash()
    {
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), QStringLiteral("USD,EUR"), QStringLiteral("EUR"));
        f.store.dbHelper.updateCurrencyRateByShortName(QStringLiteral("EUR"), 0.0);
        // The zero was written straight to the database, so the source and the list are reloaded
        // to pick it up.
        f.utility.reloadFromCurrency();
        f.main.getOftenUsedCurrency();
        f.main.setInputText(QStringLiteral("1"));
        f.main.convertRate();
        QVERIFY(std::isinf(f.valueOf(QStringLiteral("USD"))));
        QVERIFY(std::isnan(f.valueOf(QStringLiteral("EUR"))));
        QCOMPARE(f.utility.rateForShow(f.main.arrCurrency().at(0)), QStringLiteral("inf"));
    }

    // Known two-letter codes load. Unknown codes such as ZZZ and empty parts between commas are
    // skipped, and an empty text gives an empty list.
    void listLoading_data()
    {
        QTest::addColumn<QString>("often");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("two-letter code") << "SC" << QStringList {"SC"};
        QTest::newRow("unknown and empty parts skipped") << "USD,,ZZZ,EUR," << QStringList {"USD", "EUR"};
        QTest::newRow("empty") << "" << QStringList {};
    }

    void listLoading()
    {
        QFETCH(QString, often);
        QFETCH(QStringList, loaded);
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), often, QStringLiteral("USD"));
        QCOMPARE(f.codes(), loaded);
    }

    void selectingARowMovesOnlyTheSource()
    {
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), QStringLiteral("USD,EUR,JPY"), QStringLiteral("USD"));
        f.main.setInputText(QStringLiteral("10"));
        f.main.convertRate();
        // watchStateSaved counts profile saves, so selecting the current source must neither save
        // nor announce a change.
        QSignalSpy watch(&f.store.profile, &QXProfile::watchStateSaved);
        QSignalSpy source(&f.main, &QXMainHelper::fromCurrencyChanged);

        f.main.selectCurrencyAtIndex(0); // already the source
        QCOMPARE(source.count(), 0);
        QCOMPARE(watch.count(), 0);

        // Choosing JPY moves only the source. The row order and the typed 10 stay, and JPY now
        // shows 10 / 102.623 * 102.623.
        f.main.selectCurrencyAtIndex(2);
        QCOMPARE(source.count(), 1);
        QCOMPARE(watch.count(), 1);
        QCOMPARE(f.store.profile.fromCurrency(), QStringLiteral("JPY"));
        QCOMPARE(f.utility.fromCurrency()->shortName, QStringLiteral("JPY"));
        QCOMPARE(f.codes(), (QStringList {"USD", "EUR", "JPY"}));
        QCOMPARE(f.main.inputText(), QStringLiteral("10"));
        QCOMPARE(f.valueOf(QStringLiteral("JPY")), 10.0 / 102.623 * 102.623);
    }

    // Deleting the source hands that role to the first code left, which is EUR in the first row
    // and USD in the second. Deleting another row leaves the source alone, and deleting the last
    // row empties both the list and the source.
    void deletingRows_data()
    {
        QTest::addColumn<QString>("often");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expectedOften");
        QTest::addColumn<QString>("expectedFrom");
        QTest::newRow("the source, first row") << "USD,EUR,JPY"
                                               << "USD" << 0 << "EUR,JPY"
                                               << "EUR";
        QTest::newRow("the source, middle row") << "USD,EUR,JPY"
                                                << "EUR" << 1 << "USD,JPY"
                                                << "USD";
        QTest::newRow("another row") << "USD,EUR,JPY"
                                     << "EUR" << 2 << "USD,EUR"
                                     << "EUR";
        QTest::newRow("the last row") << "EUR"
                                      << "EUR" << 0 << ""
                                      << "";
    }

    void deletingRows()
    {
        QFETCH(QString, often);
        QFETCH(QString, from);
        QFETCH(int, row);
        QFETCH(QString, expectedOften);
        QFETCH(QString, expectedFrom);
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), often, from);
        f.main.deleteCurrencyAtIndex(row);
        QCOMPARE(f.codes().join(u','), expectedOften);

        // What a restart reads back.
        f.store.profile.loadAllProfileInfo();
        QCOMPARE(f.store.profile.oftenCurrency(), expectedOften);
        QCOMPARE(f.store.profile.fromCurrency(), expectedFrom);
        // With an empty list the utility has no source at all, so a null pointer is mapped to the
        // empty expected code.
        QCOMPARE(f.utility.fromCurrency() ? f.utility.fromCurrency()->shortName : QString(), expectedFrom);
    }

    // Moving USD from row 0 to row 2 gives EUR,JPY,USD, which is saved and read back, while the
    // source stays EUR and no source change is signalled.
    void movingARowKeepsTheSource()
    {
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), QStringLiteral("USD,EUR,JPY"), QStringLiteral("EUR"));
        QSignalSpy source(&f.main, &QXMainHelper::fromCurrencyChanged);
        f.main.moveCurrency(0, 2);
        QCOMPARE(f.codes(), (QStringList {"EUR", "JPY", "USD"}));
        f.store.profile.loadAllProfileInfo();
        QCOMPARE(f.store.profile.oftenCurrency(), QStringLiteral("EUR,JPY,USD"));
        QCOMPARE(f.store.profile.fromCurrency(), QStringLiteral("EUR"));
        QCOMPARE(source.count(), 0);
    }

    // before is the list when the add screen opened, and after is the one the screen saved. One
    // refresh is requested when at least one code is added, however many were added. Removals
    // alone request none, and a removed source falls to the first code left. The USD and USDT rows
    // need codes compared whole, not as substrings.
    void addCurrencyScreenEdits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expectedFrom");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("unchanged") << "USD,EUR"
                                   << "EUR"
                                   << "USD,EUR"
                                   << "EUR" << 0;
        QTest::newRow("source removed") << "USD,EUR,JPY"
                                        << "USD"
                                        << "EUR,JPY"
                                        << "EUR" << 0;
        QTest::newRow("one added") << "USD,EUR"
                                   << "EUR"
                                   << "USD,EUR,JPY"
                                   << "EUR" << 1;
        QTest::newRow("two added, one refresh") << "USD"
                                                << "USD"
                                                << "USD,EUR,JPY"
                                                << "USD" << 1;
        QTest::newRow("prefix code added beside its sibling") << "USD"
                                                              << "USD"
                                                              << "USD,USDT"
                                                              << "USD" << 1;
        QTest::newRow("source removed, longer sibling stays") << "USD,USDT"
                                                              << "USD"
                                                              << "USDT"
                                                              << "USDT" << 0;
        QTest::newRow("everything removed") << "USD,EUR"
                                            << "EUR"
                                            << ""
                                            << "" << 0;
        QTest::newRow("first currency of an empty list") << ""
                                                         << ""
                                                         << "JPY"
                                                         << "JPY" << 1;
    }

    void addCurrencyScreenEdits()
    {
        QFETCH(QString, before);
        QFETCH(QString, from);
        QFETCH(QString, after);
        QFETCH(QString, expectedFrom);
        QFETCH(int, refreshes);
        QTemporaryDir dir;
        ConversionFixture f(dir.path(), before, from);
        QSignalSpy refresh(&f.main, &QXMainHelper::rateUpdateRequested);
        // Records the list as the add screen started with it, so addCurrencyDidCompleted has the
        // saved list to compare against.
        f.main.setTmpOftenCurrency(before);
        f.store.profile.setOftenCurrency(after);
        f.store.profile.savePrileInfo(QXProfile::OftenCurrency);
        f.main.addCurrencyDidCompleted();

        QCOMPARE(refresh.count(), refreshes);
        QCOMPARE(f.store.profile.fromCurrency(), expectedFrom);
        QCOMPARE(f.codes().join(u','), after);
        f.store.profile.loadAllProfileInfo();
        QCOMPARE(f.store.profile.fromCurrency(), expectedFrom);
    }

    // Membership is by whole comma-separated code. The text USDT,EUR contains USD as a substring
    // but not as a code, and AE matches only as its own element.
    void wholeCodeMembership_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("member");
        QTest::newRow("USD in USDT list") << "USDT,EUR"
                                          << "USD" << false;
        QTest::newRow("USDT in USD list") << "USD,EUR"
                                          << "USDT" << false;
        QTest::newRow("AE beside AED") << "AED"
                                       << "AE" << false;
        QTest::newRow("last element") << "AED,AE"
                                      << "AE" << true;
    }

    void wholeCodeMembership()
    {
        QFETCH(QString, list);
        QFETCH(QString, code);
        QFETCH(bool, member);
        QCOMPARE(QXMainHelper::listContainsCode(list, code), member);
    }

    // Rates are rounded to ten decimals with trailing zeros removed, so 1e-11 rounds to 0.
    void rateTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.25") << 1.25 << "1.25";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("rounded to ten decimals") << 1.0 / 3.0 << "0.3333333333";
        QTest::newRow("below ten decimals") << 0.00000000001 << "0";
    }

    void rateTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QXUtility::trimmedRateText(value), text);
    }

    // Colours are three comma-separated components, with decimals allowed. Two parts or empty text
    // give an invalid QColor, and the theme variant then falls back to 0,121,255.
    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("theme") << "0.0,121.0,255.0" << QColor(0, 121, 255);
        QTest::newRow("integers") << "255,59,48" << QColor(255, 59, 48);
        QTest::newRow("two parts") << "1,2" << QColor();
        QTest::newRow("empty") << "" << QColor();
    }

    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(QXUtility::colorByRGB(text).rgba(), colour.rgba());
        QCOMPARE(QXUtility::colorByRGB(text).isValid(), colour.isValid());
        // The theme falls back to the default blue where the text is no colour.
        QCOMPARE(QXUtility::themeColorByRGB(text), colour.isValid() ? colour : QColor(0, 121, 255));
    }

    // The icon name is currency_ followed by the lower-case code.
    void iconNames()
    {
        QXCurrency usd;
        usd.shortName = QStringLiteral("USD");
        QCOMPARE(QXUtility::getCurrencyIconByCurrency(usd), QStringLiteral("currency_usd"));
    }
};

// QTEST_GUILESS_MAIN runs the tests on a QCoreApplication, with no window system.
QTEST_GUILESS_MAIN(ConversionTest)
#include "tst_conversion.moc"

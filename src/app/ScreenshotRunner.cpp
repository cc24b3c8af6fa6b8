/*
 * Drives the application window through a list of scenes and saves a PNG of each into a directory.
 * Each scene has a name, a window size, an appearance, a prepare step and an optional finish step;
 * addMainScreenScenes() adds the main screen's scenes, and other callers add theirs through
 * addScene(). Before every scene, run() returns the window to the main screen, applies the
 * appearance and size, lets the transitions settle, runs prepare, waits again, grabs the window
 * and then runs finish. prepareData() writes a fixed list, source, update time and amount into the
 * profile, so the pictures match from run to run.
 */
#include "ScreenshotRunner.h"

#include "AppDelegate.h"
#include "AppServices.h"
#include "QXExpression.h"
#include "QXMainHelper.h"
#include "QXMessageBox.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLocale>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace
{

/// Long enough for every transition of the screens (the slowest, a stack push, takes about 0.4 s).
constexpr int kSettleMs = 900;

// 2024-12-11 13:27 UTC: a fixed last-update time, so the pictures do not change from run to run.
constexpr qint64 kLastUpdate = 1733923620;

// The currency list that prepareData() writes into the profile, in the comma-separated form passed
// to setOftenCurrency().
const QString kList = QStringLiteral("USD,EUR,GBP,JPY,CHF,CNY,BTC");

// Both the default QLocale and the calculator's locale are switched, and then the main screen
// reloads so that its numbers use the new separators.
void setNumberLocale(AppServices &services, const QString &name)
{
    QLocale::setDefault(QLocale(name));
    QXExpression::setLocale(name);
    services.mainHelper.reloadForLocaleChange();
}

} // namespace

ScreenshotRunner::ScreenshotRunner(AppDelegate &app, const QString &directory) : m_app(app), m_directory(directory) { }

// Each field except the amount is followed by savePrileInfo() with that field's key;
// reloadFromCurrency() then lets the utility pick up the new USD source.
void ScreenshotRunner::prepareData(AppServices &services)
{
    QXProfile &profile = services.profile;
    profile.setOftenCurrency(kList);
    profile.savePrileInfo(QXProfile::OftenCurrency);
    profile.setFromCurrency(QStringLiteral("USD"));
    profile.savePrileInfo(QXProfile::FromCurrency);
    profile.setRateLastUpdateTime(kLastUpdate);
    profile.savePrileInfo(QXProfile::RateLastUpdateTime);
    profile.setDefaultMoney(QStringLiteral("1250"));
    services.utility.reloadFromCurrency();
}

bool ScreenshotRunner::Stage::openScreen(const QString &name, const QVariantMap &arguments)
{
    QVariant opened;
    if (!app.window())
        return false;
    // Calls the QML function openScreen on the window. If the call fails, the result stays an
    // invalid QVariant and converts to false.
    QMetaObject::invokeMethod(
        app.window(), "openScreen", Q_RETURN_ARG(QVariant, opened), Q_ARG(QVariant, name), Q_ARG(QVariant, arguments));
    return opened.toBool();
}

QQuickItem *ScreenshotRunner::Stage::find(const QString &objectName) const
{
    return app.window() ? findItem(app.window()->contentItem(), objectName) : nullptr;
}

QQuickItem *ScreenshotRunner::findItem(QQuickItem *root, const QString &objectName)
{
    // The visual tree, not the object tree: a list's delegates have no object parent.
    if (!root)
        return nullptr;
    // The search is depth-first in child order, and the first match found wins.
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

void ScreenshotRunner::Stage::wait(int milliseconds) const
{
    // A nested event loop keeps timers, animations and the local rate server's replies running
    // during the wait; the timer is bound to the loop as its context.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void ScreenshotRunner::addScene(Scene scene)
{
    m_scenes.append(std::move(scene));
}

void ScreenshotRunner::addMainScreenScenes()
{
    using Appearance = QXCellHelper::Appearance;
    const auto keyboardUp = [](Stage &stage) { stage.app.services().mainHelper.showNumberKeyboard(); };
    // No step is needed, because resetToMainScreen() already dismisses the keyboard before every
    // scene.
    const auto keyboardDown = [](Stage &) {};
    for (const auto &[suffix, appearance] : {std::pair {QStringLiteral("light"), Appearance::Light},
             std::pair {QStringLiteral("dark"), Appearance::Dark}}) {
        addScene({QStringLiteral("main-keyboard-") + suffix, kPhone, appearance, keyboardUp, {}});
        addScene({QStringLiteral("main-") + suffix, kPhone, appearance, keyboardDown, {}});
        addScene({QStringLiteral("main-wide-keyboard-") + suffix, kTablet, appearance, keyboardUp, {}});
    }
    addScene({QStringLiteral("main-wide-light"), kTablet, Appearance::Light, keyboardDown, {}});
    addScene({QStringLiteral("main-sort-light"),
        kPhone,
        Appearance::Light,
        [](Stage &stage) { stage.app.services().mainHelper.btnSort_Click(); },
        {}});
    addScene({QStringLiteral("main-swipe-dark"),
        kPhone,
        Appearance::Dark,
        [](Stage &stage) {
            if (QQuickItem *row = stage.find(QStringLiteral("currencyRow_EUR"))) {
                // The row's swipe is opened by evaluating QML in the row's own context; an
                // evaluation error is printed, and the scene is captured anyway.
                QQmlExpression open(qmlContext(row), row, QStringLiteral("swipe.open(QQC2.SwipeDelegate.Right)"));
                open.evaluate();
                if (open.hasError())
                    QTextStream(stderr) << open.error().toString() << '\n';
            }
        },
        {}});
    // A small amount: the coin's value falls below the two decimals shown and takes the scientific form with its
    // raised exponent; a negative amount does so in every row.
    addScene({QStringLiteral("main-exponent-light"),
        kPhone,
        Appearance::Light,
        [](Stage &stage) {
            QXMainHelper &main = stage.app.services().mainHelper;
            main.setInputText(QStringLiteral("0.5"));
            // Setting the text alone does not redraw the rows; this reload recomputes them with
            // the new amount.
            main.reloadForLocaleChange();
        },
        [](Stage &stage) {
            QXMainHelper &main = stage.app.services().mainHelper;
            // Restores the 1250 that prepareData() sets, so the later scenes show the usual
            // amount.
            main.setInputText(QStringLiteral("1250"));
            main.reloadForLocaleChange();
        }});
    addScene({QStringLiteral("main-negative-dark"),
        kPhone,
        Appearance::Dark,
        [](Stage &stage) {
            QXMainHelper &main = stage.app.services().mainHelper;
            main.setInputText(QStringLiteral("-42"));
            main.reloadForLocaleChange();
        },
        [](Stage &stage) {
            QXMainHelper &main = stage.app.services().mainHelper;
            main.setInputText(QStringLiteral("1250"));
            main.reloadForLocaleChange();
        }});
    addScene({QStringLiteral("main-wait-light"),
        kPhone,
        Appearance::Light,
        [](Stage &stage) {
            // Covers the window's content with the wait overlay; the finish step removes it and
            // waits 400 ms for it to go before the next scene.
            QXMessageBox::share()->showScreenWaitInParentView(stage.app.window()->contentItem(), [] {});
        },
        [](Stage &stage) {
            QXMessageBox::share()->dismissScreenWait();
            stage.wait(400);
        }});
    // Locales whose separators the seven-segment font lacks: "," and "." in German, a narrow no-break space and
    // "," in French, "’" in Swiss German.
    for (const auto &[language, locale] : {std::pair {QStringLiteral("de"), QStringLiteral("de_DE")},
             std::pair {QStringLiteral("fr"), QStringLiteral("fr_FR")},
             std::pair {QStringLiteral("de"), QStringLiteral("de_CH")}}) {
        addScene({QStringLiteral("main-keyboard-") + locale,
            kPhone,
            Appearance::Light,
            [language, locale](Stage &stage) {
                AppServices &services = stage.app.services();
                services.languageHelper.loadLanguage(language);
                // This amount shows both a grouping separator and a decimal separator in each
                // locale.
                services.mainHelper.setInputText(QStringLiteral("1234567.5"));
                setNumberLocale(services, locale);
                services.mainHelper.showNumberKeyboard();
            },
            [](Stage &stage) {
                AppServices &services = stage.app.services();
                // English, en_US and the 1250 amount are put back so the scenes that follow are
                // not affected.
                services.languageHelper.loadLanguage(QStringLiteral("en"));
                services.mainHelper.setInputText(QStringLiteral("1250"));
                setNumberLocale(services, QStringLiteral("en_US"));
            }});
    }
    addScene({QStringLiteral("main-empty-light"),
        kPhone,
        Appearance::Light,
        [](Stage &stage) {
            QXMainHelper &main = stage.app.services().mainHelper;
            // Row 0 is deleted until none are left, since each deletion shifts the remaining rows
            // down.
            while (main.rowCount() > 0)
                main.deleteCurrencyAtIndex(0);
        },
        [](Stage &stage) {
            AppServices &services = stage.app.services();
            // The list was emptied through the main screen, so the seeded data is written again
            // and the rows are rebuilt and converted.
            prepareData(services);
            services.mainHelper.getOftenUsedCurrency();
            services.mainHelper.convertRate();
            // The source area shows the restored source again (the scenes after this one show the main screen).
            emit services.mainHelper.fromCurrencyChanged();
        }});
}

void ScreenshotRunner::resetToMainScreen(Stage &stage)
{
    QQuickWindow *window = m_app.window();
    // Closes the top screen up to ten times, waiting 500 ms after each close for its transition.
    // The loop stops as soon as closeTopScreen reports that nothing was closed.
    for (int i = 0; i < 10; ++i) {
        QVariant closed;
        QMetaObject::invokeMethod(window, "closeTopScreen", Q_RETURN_ARG(QVariant, closed));
        if (!closed.toBool())
            break;
        stage.wait(500);
    }
    QXMainHelper &main = m_app.services().mainHelper;
    // Sorting mode is turned off by pressing the same button that turned it on.
    if (main.sorting())
        main.btnSort_Click();
    main.dismissNumberKeyboard();
    // Fresh rows: nothing left swiped open.
    main.getOftenUsedCurrency();
    main.convertRate();
}

int ScreenshotRunner::run()
{
    QTextStream err(stderr);
    // A directory that cannot be created ends the run with exit code 1 before any scene runs.
    if (!QDir().mkpath(m_directory)) {
        err << "tivora: cannot create " << m_directory << '\n';
        return 1;
    }
    QQuickWindow *window = m_app.window();
    if (!window)
        return 1;
    Stage stage(m_app);
    // The main screen appears (and the keyboard rises) before the first picture.
    stage.wait(kSettleMs);

    int failures = 0;
    for (const Scene &scene : std::as_const(m_scenes)) {
        resetToMainScreen(stage);
        // Appearance and size are applied before the first settle wait, so prepare sees the final
        // layout.
        QXCellHelper::share()->setAppearance(scene.appearance);
        window->resize(scene.size);
        stage.wait(kSettleMs);
        if (scene.prepare)
            scene.prepare(stage);
        stage.wait(kSettleMs);

        const QImage image = window->grabWindow();
        const QString file = QDir(m_directory).filePath(scene.name + QStringLiteral(".png"));
        // A failed grab or save is counted and reported, but the loop goes on, and the scene's
        // finish step still runs.
        if (image.isNull() || !image.save(file)) {
            err << "tivora: could not write " << file << '\n';
            ++failures;
        } else {
            QTextStream(stdout) << file << '\n';
        }
        if (scene.finish)
            scene.finish(stage);
    }
    // Returns 1 if any single picture failed; otherwise returns 0.
    return failures == 0 ? 0 : 1;
}

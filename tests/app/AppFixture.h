#pragma once

#include "AppDelegate.h"
#include "AppServices.h"
#include "MainHelperDoubles.h"
#include "ScreenshotRunner.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

/// The real application on a data directory of its own, offscreen: the services, the window with the real QML,
/// a hand-fired activation timer and a network watcher the test switches. Tests drive it with mouse events on
/// items found by objectName.
struct AppFixture {
    /// `serviceRoot`: where refreshes download from (a TestHttpServer's root), or empty for nowhere.
    explicit AppFixture(const QString &serviceRoot = QString())
    {
        QStringList arguments {
            QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--lang"), QStringLiteral("en")};
        if (!serviceRoot.isEmpty())
            arguments << QStringLiteral("--service-url") << serviceRoot;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TIVORA_HTTP_TIMEOUT"), QStringLiteral("5"));
        config = AppConfig::fromArguments(arguments, environment);
    }

    /// Starts the application with the often-used list `often` (source: its first code) and the amount `amount`;
    /// an empty `often` keeps what the data directory holds. True once the main screen has appeared.
    bool start(const QString &often = QStringLiteral("USD,EUR,JPY"),
        const QString &amount = QStringLiteral("100"),
        bool reachable = true)
    {
        app = std::make_unique<AppDelegate>(config);
        app->setWatchNetwork(false);
        app->setFollowApplicationState(false);
        app->setInitialSize(ScreenshotRunner::kPhone);
        app->setBeforeLayout([&](AppServices &services) {
            auto manualTimer = std::make_unique<ManualOneShotTimer>();
            timer = manualTimer.get();
            services.mainHelper.setTimerForCurrencyRate(std::move(manualTimer));
            auto fakeReachability = std::make_unique<FakeReachability>(reachable);
            reachability = fakeReachability.get();
            services.mainHelper.initInternetCheckHelper(std::move(fakeReachability));
            if (!often.isEmpty()) {
                services.profile.setOftenCurrency(often);
                services.profile.savePrileInfo(QXProfile::OftenCurrency);
                services.profile.setFromCurrency(often.section(u',', 0, 0));
                services.profile.savePrileInfo(QXProfile::FromCurrency);
                services.profile.setDefaultMoney(amount);
                services.utility.reloadFromCurrency();
            }
        });
        if (!app->start())
            return false;
        if (!QTest::qWaitForWindowExposed(app->window()))
            return false;
        return QTest::qWaitFor([&] { return app->appeared(); }, 10000);
    }

    [[nodiscard]] AppServices &services() const { return app->services(); }
    [[nodiscard]] QXMainHelper &main() const { return app->services().mainHelper; }
    [[nodiscard]] QQuickWindow *window() const { return app->window(); }

    /// The item named `objectName` in the window's visual tree (list rows included), or null.
    [[nodiscard]] QQuickItem *item(const QString &objectName) const
    {
        return ScreenshotRunner::findItem(window()->contentItem(), objectName);
    }

    [[nodiscard]] QPoint centerOf(QQuickItem *target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }

    void click(QQuickItem *target) const { QTest::mouseClick(window(), Qt::LeftButton, {}, centerOf(target)); }

    /// A press at `from`, a move to `to` in small steps, a release: a finger's drag.
    void drag(QPoint from, QPoint to, int steps = 12) const
    {
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) {
            QTest::mouseMove(window(), from + (to - from) * i / steps, 16);
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, to, 16);
    }

    /// The codes of the rows as the screen shows them, top to bottom.
    [[nodiscard]] QStringList rowCodes() const
    {
        QStringList codes;
        for (const QXCurrency &currency : main().arrCurrency())
            codes.append(currency.shortName);
        return codes;
    }

    QTemporaryDir dir;
    AppConfig config;
    std::unique_ptr<AppDelegate> app;
    ManualOneShotTimer *timer = nullptr;
    FakeReachability *reachability = nullptr;
};

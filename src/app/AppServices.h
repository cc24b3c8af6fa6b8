#pragma once

#include "AppConfig.h"
#include "QXDBHelper.h"
#include "QXDesktopLinkOpener.h"
#include "QXFileWatchSession.h"
#include "QXLanguageHelper.h"
#include "QXMainHelper.h"
#include "QXProfile.h"
#include "QXRateHelper.h"
#include "QXUserDefaults.h"
#include "QXUtility.h"
#include "UserDefaultsStrings.h"

/// The process-wide services, built from the configuration in dependency order and published as the
/// singletons. The window and the command-line front end both run on one of these.
class AppServices
{
public:
    explicit AppServices(const AppConfig &config);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    /// The command line's start: opens the database, loads the profile, chooses the interface language (the
    /// configured one for this run, else the profile's), hands the companion watch its first state on the very
    /// first start, reads the list and the stored amount, and brings an older file up to date at once. (The
    /// window starts through AppDelegate, which leaves the upgrade to the main screen's first appearance.)
    void start();

    QXUserDefaults defaults;
    QXFileWatchSession watchSession;
    UserDefaultsStrings defaultsStrings;
    QXLanguageHelper languageHelper;
    QXDBHelper dbHelper;
    QXProfile profile;
    QXUtility utility;
    QXMainHelper mainHelper;
    /// The deployment's store identifiers and addresses.
    QXStoreLinks storeLinks;
    /// The review prompt; the window sets it up for the product (setUpReviewPrompt()).
    QXRateHelper rateHelper;

    /// Where the screens open links: the desktop's handlers unless a test puts another in place.
    [[nodiscard]] QXLinkOpener &linkOpener() const { return *m_linkOpener; }
    void setLinkOpener(QXLinkOpener *opener);

private:
    static QXDBHelper::DeviceSeed deviceSeed();

    QXDesktopLinkOpener m_desktopLinkOpener;
    QXLinkOpener *m_linkOpener = &m_desktopLinkOpener;
};

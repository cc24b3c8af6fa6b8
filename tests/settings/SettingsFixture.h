#pragma once

#include "QXLinkOpener.h"
#include "ScreenWindow.h"
#include "TestLanguage.h"

#include "../store/StoreFixture.h"

#include <QList>
#include <QUrl>

/// Records the links the screens open. Every scheme can be opened unless listed in `unavailableSchemes`;
/// `openFails` makes every open fail (a handler that is listed but does not start).
class RecordingLinkOpener : public QXLinkOpener
{
public:
    QStringList unavailableSchemes;
    QStringList failingUrls; ///< these (as text, without query) fail to open
    bool openFails = false;
    QList<QUrl> opened;

    bool canOpenUrl(const QUrl &url) const override { return !unavailableSchemes.contains(url.scheme()); }
    bool openUrl(const QUrl &url) override
    {
        if (openFails || !canOpenUrl(url) || failingUrls.contains(url.toString()))
            return false;
        opened.append(url);
        return true;
    }
};

/// The window the settings screens are shown in: a tall phone, so that a picker's ten rows fit.
inline constexpr QSize kPhoneSize(390, 844);

#pragma once

#include <QUrl>

/// Hands links to the platform: web pages to the browser, mailto: links to the mail client, store links to
/// the store. Screens open links only through this, so a test can record what would have been opened.
class QXLinkOpener
{
public:
    virtual ~QXLinkOpener() = default;

    /// Whether something on this device can handle `url` at all (a mail client for mailto:).
    [[nodiscard]] virtual bool canOpenUrl(const QUrl &url) const = 0;
    /// Opens `url`; false when the platform could not hand it to anything.
    virtual bool openUrl(const QUrl &url) = 0;
};

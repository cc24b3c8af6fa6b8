#pragma once

#include "QXLinkOpener.h"

#include <QString>

/// Opens links with QDesktopServices. On desktops that follow the freedesktop.org conventions, whether a
/// scheme has a handler (a mail client for mailto:) is asked of xdg-mime, because xdg-open starts even when
/// nothing will handle the link and so reports success regardless.
class QXDesktopLinkOpener final : public QXLinkOpener
{
public:
    [[nodiscard]] bool canOpenUrl(const QUrl &url) const override;
    bool openUrl(const QUrl &url) override;

    /// The desktop's default handler of a URL scheme, as xdg-mime names it (a .desktop file); empty when there
    /// is none. `available` is set to false when xdg-mime itself cannot be run.
    [[nodiscard]] static QString schemeHandler(const QString &scheme, bool *available = nullptr);
};

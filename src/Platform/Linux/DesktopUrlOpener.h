#pragma once

#include "Platform/UrlOpener.h"

// Hands URLs to the desktop's default handler through QDesktopServices (xdg-open or the portal).
class DesktopUrlOpener : public UrlOpener
{
    Q_OBJECT

public:
    using UrlOpener::UrlOpener;

    bool open(const QUrl& url, const QStringList& allowedSchemes) override;
};

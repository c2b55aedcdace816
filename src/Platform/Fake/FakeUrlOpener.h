#pragma once

#include "Platform/UrlOpener.h"

#include <QList>

// Records the URLs it would open. It refuses the same URLs the desktop opener refuses, and can be
// told that the desktop declines the rest at once (no launcher) or that the launcher reports later
// whether it opened one.
class FakeUrlOpener : public UrlOpener
{
    Q_OBJECT

public:
    using UrlOpener::UrlOpener;

    bool open(const QUrl& url, const QStringList& allowedSchemes) override;

    // URLs that passed the scheme rule, in order, whether or not the desktop accepted them.
    QList<QUrl> openedUrls() const { return m_openedUrls; }
    void setDesktopAccepts(bool accepts) { m_desktopAccepts = accepts; }
    // The launcher's late verdict on a URL it was handed.
    void finishOpening(const QUrl& url, bool opened) { Q_EMIT openFinished(url, opened); }

private:
    QList<QUrl> m_openedUrls;
    bool m_desktopAccepts = true;
};

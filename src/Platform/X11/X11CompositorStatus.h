#pragma once

#include "Platform/CompositorStatus.h"

#include <QByteArray>

#include <memory>

class QSocketNotifier;

// Follows the owner of the default screen's compositor selection (_NET_WM_CM_S<n>), which every
// compositing manager holds while it runs, over a private X connection watched from the owner's
// thread: the XFixes extension reports each new owner and the owner's going away. Without an X
// display, or without XFixes, it answers once what the selection says at construction.
class X11CompositorStatus : public CompositorStatus
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11CompositorStatus(QByteArray displayName = {}, QObject* parent = nullptr);
    ~X11CompositorStatus() override;

    bool isRunning() const override;

private:
    void processEvents();
    void follow(bool running);
    bool readOwner() const;

    void* m_display = nullptr;
    unsigned long m_selection = 0;
    int m_fixesEventBase = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_running = false;
};

#pragma once

#include "Platform/CompositorStatus.h"

#include <QByteArray>

class X11Connection;
class X11SelectionOwner;

// Follows the owner of the default screen's compositor selection (_NET_WM_CM_S<n>), which every
// compositing manager holds while it runs (X11SelectionOwner). Without an X display windows are
// taken as composited.
class X11CompositorStatus : public CompositorStatus
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11CompositorStatus(QByteArray displayName = {}, QObject* parent = nullptr);
    // Over a connection shared with other watchers, which must outlive the status.
    explicit X11CompositorStatus(X11Connection& connection, QObject* parent = nullptr);
    ~X11CompositorStatus() override;

    bool isRunning() const override;

private:
    void follow();

    X11SelectionOwner* m_selection;
};

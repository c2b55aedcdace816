#include "X11CompositorStatus.h"

#include "X11SelectionOwner.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCompositor, "kestro.Compositor", QtInfoMsg)

} // namespace

X11CompositorStatus::X11CompositorStatus(QByteArray displayName, QObject* parent)
    : CompositorStatus(parent),
      m_selection(new X11SelectionOwner("_NET_WM_CM_S", std::move(displayName), this))
{
    follow();
}

X11CompositorStatus::X11CompositorStatus(X11Connection& connection, QObject* parent)
    : CompositorStatus(parent), m_selection(new X11SelectionOwner("_NET_WM_CM_S", connection, this))
{
    follow();
}

void X11CompositorStatus::follow()
{
    if (!m_selection->hasDisplay()) {
        qCInfo(lcCompositor) << "No X display: windows are taken as composited";
        return;
    }
    if (!m_selection->isFollowing()) {
        qCInfo(lcCompositor) << "No XFixes: a compositor that starts or stops later goes unnoticed";
    }
    qCInfo(lcCompositor) << (m_selection->isOwned() ? "A compositor runs" : "No compositor runs");
    connect(m_selection, &X11SelectionOwner::ownedChanged, this, [this](bool running) {
        qCInfo(lcCompositor) << (running ? "A compositor started" : "The compositor stopped");
        Q_EMIT runningChanged(running);
    });
}

X11CompositorStatus::~X11CompositorStatus() = default;

bool X11CompositorStatus::isRunning() const
{
    return !m_selection->hasDisplay() || m_selection->isOwned();
}

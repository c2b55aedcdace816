#pragma once

#include "Platform/CompositorWindows.h"
#include "Platform/Wayland/SwayIpcChannel.h"
#include "Platform/Wayland/SwayTree.h"

#include <optional>

#include <unistd.h>

// Sway's windows from its IPC socket: one connection subscribed to the window and workspace events,
// each of which has the whole tree read again on a second connection (one read at a time, the last
// event's read after it), and Sway's own commands to focus and close a window. The tree is parsed
// on a worker thread, off the main thread. Once the compositor quits, the list is empty. Only the
// given user's Sway is spoken to (SwayIpcChannel).
class SwayWindows : public CompositorWindows
{
    Q_OBJECT

public:
    // `sessionSocket`: the session's Wayland socket (SwayIpcChannel::open).
    SwayWindows(QString socketPath, QString sessionSocket, uint user = ::getuid(), QObject* parent = nullptr);
    ~SwayWindows() override;

    bool start() override;
    QList<Window> windows() const override { return m_tree.windows; }
    quint64 activeWindow() const override { return m_tree.active; }
    void activate(quint64 id) override;
    void close(quint64 id) override;

private:
    void eventArrived(quint32 type);
    void replyArrived(quint32 type, const QByteArray& payload);
    void askTree();
    void treeArrived(const QByteArray& payload);
    void treeRead(std::optional<SwayTree> tree);
    void command(quint64 id, const QString& what);
    void ended();

    QString m_socketPath;
    QString m_sessionSocket;
    uint m_user;
    SwayIpcChannel m_events;
    SwayIpcChannel m_requests;
    SwayTree m_tree;
    bool m_treeAsked = false;
    bool m_treeStale = false;
    // Parent of the parse in progress: a read that ends with this object is never looked at.
    QObject m_parsing;
};

#pragma once

#include "X11Connection.h"

#include <QByteArray>
#include <QObject>

#include <memory>

// Follows whether a selection of the default screen is owned ("<prefix><screen number>", as
// _NET_WM_CM_S0 for the compositor or _NET_SYSTEM_TRAY_S0 for the tray), over an X connection
// watched from the owner's thread (one shared with other watchers, or one of its own): the XFixes
// extension reports each new owner and the owner's going away. Without an X display it is never
// owned; without XFixes it answers what the selection said at construction.
class X11SelectionOwner : public QObject, private X11Connection::Listener
{
    Q_OBJECT

public:
    // The connection must outlive the owner.
    X11SelectionOwner(const QByteArray& prefix, X11Connection& connection, QObject* parent = nullptr);
    // On a connection of its own; an empty display name means $DISPLAY.
    explicit X11SelectionOwner(const QByteArray& prefix, QByteArray displayName = {},
                               QObject* parent = nullptr);
    ~X11SelectionOwner() override;

    bool hasDisplay() const { return m_display != nullptr; }
    // False when the server offers no XFixes: later changes go unnoticed.
    bool isFollowing() const { return m_following; }
    bool isOwned() const { return m_owned; }

Q_SIGNALS:
    void ownedChanged(bool owned);

private:
    X11SelectionOwner(const QByteArray& prefix, std::unique_ptr<X11Connection> own, QObject* parent);

    void follow(const QByteArray& prefix);
    void handleEvent(const _XEvent& event) override;
    void eventsHandled() override;
    bool readOwner() const;

    std::unique_ptr<X11Connection> m_ownConnection;
    X11Connection& m_connection;
    _XDisplay* m_display = nullptr;
    unsigned long m_selection = 0;
    int m_fixesEventBase = 0;
    bool m_following = false;
    bool m_changed = false;
    bool m_owned = false;
};

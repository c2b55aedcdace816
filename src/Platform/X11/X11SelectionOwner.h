#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

class QSocketNotifier;

// Follows whether a selection of the default screen is owned ("<prefix><screen number>", as
// _NET_WM_CM_S0 for the compositor or _NET_SYSTEM_TRAY_S0 for the tray), over a private X
// connection watched from the owner's thread: the XFixes extension reports each new owner and the
// owner's going away. Without an X display it is never owned; without XFixes it answers what the
// selection said at construction.
class X11SelectionOwner : public QObject
{
    Q_OBJECT

public:
    // An empty display name means $DISPLAY.
    explicit X11SelectionOwner(const QByteArray& prefix, QByteArray displayName = {},
                               QObject* parent = nullptr);
    ~X11SelectionOwner() override;

    bool hasDisplay() const { return m_display != nullptr; }
    // False when the server offers no XFixes: later changes go unnoticed.
    bool isFollowing() const { return m_notifier != nullptr; }
    bool isOwned() const { return m_owned; }

Q_SIGNALS:
    void ownedChanged(bool owned);

private:
    void processEvents();
    bool readOwner() const;

    void* m_display = nullptr;
    unsigned long m_selection = 0;
    int m_fixesEventBase = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_owned = false;
};

/*
 * Both notify() overloads append to one list, so a test reads calls of either kind back from
 * shown() in the order they came.
 */
#pragma once

#include "Platform/DesktopNotifier.h"

#include <QList>

// Records the notifications it was asked to show, in order.
class FakeDesktopNotifier : public DesktopNotifier
{
    Q_OBJECT

public:
    struct Notification
    {
        QString title;
        QString body;
        QString identifier;

        bool operator==(const Notification&) const = default;
    };

    using DesktopNotifier::DesktopNotifier;

    // The identifier stays a null QString here, which compares equal to an empty one.
    void notify(const QString& title, const QString& body) override { m_shown.append({title, body}); }
    void notify(const QString& identifier, const QString& title, const QString& body) override
    {
        m_shown.append({title, body, identifier});
    }

    QList<Notification> shown() const { return m_shown; }

private:
    QList<Notification> m_shown;
};

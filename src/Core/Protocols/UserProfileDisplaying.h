#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// The signed-in user's identity as the account screens show it; nothing while signed out.
class UserProfileDisplaying
{
public:
    virtual ~UserProfileDisplaying() = default;

    virtual std::optional<QString> userEmail() const = 0;
    virtual std::optional<QString> userName() const = 0;

    // Calls onChange on the main thread after every assignment of one of the values above,
    // equal values included, for as long as context lives.
    virtual QMetaObject::Connection observeChanges(const QObject* context,
                                                   std::function<void()> onChange) = 0;
};

#pragma once

#include <QMetaObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// What the sign-in screen drives: the browser sign-in and its progress. login() and cancelLogin()
// return at once; progress and outcome show only in the values below (and in the signed-in state
// of the account service).
class AuthLoginControlling
{
public:
    virtual ~AuthLoginControlling() = default;

    virtual bool isLoading() const = 0;
    virtual std::optional<QString> authError() const = 0;
    virtual bool isAwaitingBrowser() const = 0;
    // When no browser could be opened: the authorisation address of an attempt that waits for its
    // redirect, to be opened in any browser by hand; nothing otherwise.
    virtual std::optional<QUrl> manualSignInURL() const = 0;

    virtual void login() = 0;
    virtual void cancelLogin() = 0;

    // Calls onChange on the main thread after every assignment of one of the values above,
    // equal values included, for as long as context lives.
    virtual QMetaObject::Connection observeChanges(const QObject* context,
                                                   std::function<void()> onChange) = 0;
};

/*
 * Plays a signed-in account whose name and address are plain members. The setters pass them with
 * changed() to assignAndEmit, and observeChanges() ties callbacks to that signal.
 */
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"

#include "Core/Base/AssignAndEmit.h"

QMetaObject::Connection MainWindowPreviewAuthStub::observeChanges(const QObject* context,
                                                                  std::function<void()> onChange)
{
    return connect(this, &MainWindowPreviewAuthStub::changed, context, std::move(onChange));
}

QCoro::Task<std::optional<QString>> MainWindowPreviewAuthStub::validAccessToken()
{
    // Finishes without suspending and does not look at the identity, so a token comes back even
    // after the address was set to nullopt.
    co_return QString::fromLatin1(kPlaceholderToken);
}

QCoro::Task<Result<void, ProfileUpdateError>> MainWindowPreviewAuthStub::updateName(QString)
{
    co_return Result<void, ProfileUpdateError>{};
}

void MainWindowPreviewAuthStub::logout() {}

void MainWindowPreviewAuthStub::setUserEmail(const std::optional<QString>& email)
{
    // Both setters share the changed() signal, which carries no value, so an observer has to read
    // name and address again.
    assignAndEmit(this, m_userEmail, email, &MainWindowPreviewAuthStub::changed);
}

void MainWindowPreviewAuthStub::setUserName(const std::optional<QString>& name)
{
    assignAndEmit(this, m_userName, name, &MainWindowPreviewAuthStub::changed);
}

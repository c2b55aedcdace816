#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"

QMetaObject::Connection MainWindowPreviewAuthStub::observeChanges(const QObject* context,
                                                                  std::function<void()> onChange)
{
    return connect(this, &MainWindowPreviewAuthStub::changed, context, std::move(onChange));
}

QCoro::Task<std::optional<QString>> MainWindowPreviewAuthStub::validAccessToken()
{
    co_return QString::fromLatin1(kPlaceholderToken);
}

QCoro::Task<Result<void, ProfileUpdateError>> MainWindowPreviewAuthStub::updateName(QString)
{
    co_return Result<void, ProfileUpdateError>{};
}

void MainWindowPreviewAuthStub::logout() {}

void MainWindowPreviewAuthStub::setUserEmail(const std::optional<QString>& email)
{
    m_userEmail = email;
    Q_EMIT changed();
}

void MainWindowPreviewAuthStub::setUserName(const std::optional<QString>& name)
{
    m_userName = name;
    Q_EMIT changed();
}

/*
 * Answers the account sheet's session calls with fixed results. Name and address come from a
 * MainWindowPreviewAuthStub built afresh for the call, so this class stores no identity and
 * changes made on another stub do not show here.
 */
#include "PreviewSupport/Main/AccountPreviewAuthStub.h"

#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"

std::optional<QString> AccountPreviewAuthStub::userEmail() const
{
    return MainWindowPreviewAuthStub().userEmail();
}

std::optional<QString> AccountPreviewAuthStub::userName() const
{
    return MainWindowPreviewAuthStub().userName();
}

QMetaObject::Connection AccountPreviewAuthStub::observeChanges(const QObject* context,
                                                               std::function<void()> onChange)
{
    // The context object bounds the connection: once it or this stub is destroyed, onChange is no
    // longer called.
    return connect(this, &AccountPreviewAuthStub::changed, context, std::move(onChange));
}

QCoro::Task<Result<void, ProfileUpdateError>> AccountPreviewAuthStub::updateName(QString)
{
    co_return Result<void, ProfileUpdateError>{};
}

void AccountPreviewAuthStub::logout() {}

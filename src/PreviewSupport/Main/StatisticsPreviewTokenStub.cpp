/*
 * Answers a token request with the shared placeholder, converted from Latin-1, without waiting.
 */
#include "PreviewSupport/Main/StatisticsPreviewTokenStub.h"

#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"

QCoro::Task<std::optional<QString>> StatisticsPreviewTokenStub::validAccessToken()
{
    co_return QString::fromLatin1(MainWindowPreviewAuthStub::kPlaceholderToken);
}

#pragma once

#include "Core/Protocols/AccessTokenProviding.h"

// An access token for previews: always the same placeholder the preview account gives
// (MainWindowPreviewAuthStub::kPlaceholderToken). It is no credential and only ever reaches the
// preview stand-ins.
class StatisticsPreviewTokenStub : public AccessTokenProviding
{
public:
    QCoro::Task<std::optional<QString>> validAccessToken() override;
};

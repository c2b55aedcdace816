#pragma once

#include "Core/Protocols/AccessTokenProviding.h"

#include <optional>

// A token source that answers every request with the same token (none: signed out), and counts
// the requests in *calls when given.
AccessTokenProvider fixedTokenSource(std::optional<QString> token, int* calls = nullptr);

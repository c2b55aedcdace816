#pragma once

#include <QString>

#include <optional>

// The stored moment at which the access token expires: seconds since 1970-01-01 00:00 UTC as
// plain decimal text with a fractional part ("1736939999.0"). The token counts as fresh only
// while strictly more than the refresh margin remains.
class TokenExpiry
{
public:
    static constexpr double kRefreshMarginSeconds = 60.0;

    static QString format(double secondsSinceEpoch);
    // Nothing for missing or unreadable text, which the refresh check treats as due.
    static std::optional<double> parse(const std::optional<QString>& text);
    static double now();
    static bool isFresh(std::optional<double> expiry, double now);
};

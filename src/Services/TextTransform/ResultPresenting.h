#pragma once

#include <QString>

#include <functional>
#include <optional>

// The dictation overlay's result panel, as transform results use it.
class ResultPresenting
{
public:
    virtual ~ResultPresenting() = default;

    // Shows `text` in the result panel. autoDismissAfterMs closes it after that time;
    // disableAutoClose keeps it open until the user closes it; a non-empty openTitle adds a button
    // that runs onOpen.
    virtual void showResult(const QString& text, std::optional<int> autoDismissAfterMs = std::nullopt,
                            bool disableAutoClose = false, const QString& icon = {},
                            const QString& openTitle = {}, std::function<void()> onOpen = {}) = 0;
    virtual void dismiss() = 0;
};

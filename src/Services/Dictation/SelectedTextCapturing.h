#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The text selected in the focused application, if any.
class SelectedTextCapturing
{
public:
    virtual ~SelectedTextCapturing() = default;

    virtual QCoro::Task<std::optional<QString>> capture() = 0;
};

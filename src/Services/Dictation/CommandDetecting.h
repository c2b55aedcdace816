#pragma once

#include "Services/Dictation/DictationCommand.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// Asks the server whether a transcript holds a voice command. Any failure reads as "none".
class CommandDetecting
{
public:
    virtual ~CommandDetecting() = default;

    virtual QCoro::Task<std::optional<DictationCommand>> detect(const QString& text,
                                                                const QString& token) = 0;
};

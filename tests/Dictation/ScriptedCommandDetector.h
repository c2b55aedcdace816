#pragma once

#include "Services/Dictation/CommandDetecting.h"

// Answers every detection with the scripted command and remembers the requests.
class ScriptedCommandDetector : public CommandDetecting
{
public:
    QCoro::Task<std::optional<DictationCommand>> detect(const QString& text, const QString& token) override
    {
        requests << qMakePair(text, token);
        co_return command;
    }

    std::optional<DictationCommand> command;
    QList<QPair<QString, QString>> requests;
};

#pragma once

#include "Services/Dictation/AgentResultHandling.h"

#include <QList>

// Records each result and pastes its text, as a "paste" action would.
class PastingResultHandler : public AgentResultHandling
{
public:
    void handle(const AgentResult& result, std::function<void(const QString&)> onPaste) override
    {
        results << result;
        onPaste(result.result);
    }

    QList<AgentResult> results;
};

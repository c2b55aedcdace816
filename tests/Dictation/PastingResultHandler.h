#pragma once

#include "Services/Dictation/AgentResultHandling.h"

#include <QList>

// Records each result and pastes its text, as a "paste" action would.
class PastingResultHandler : public AgentResultHandling
{
public:
    void handle(const AgentResult& result, const std::optional<QString>& browserName,
                std::function<void(const QString&)> onPaste) override
    {
        results << result;
        browsers << browserName;
        onPaste(result.result);
    }

    QList<AgentResult> results;
    QList<std::optional<QString>> browsers;
};

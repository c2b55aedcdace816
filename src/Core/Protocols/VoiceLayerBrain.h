#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// Any conversational brain of the voice companion: the server assistant, a local coding agent, or
// a brain of the tests' own. `reply` takes the utterance and the conversation so far (oldest
// first) and completes exactly once with the answer to speak. It never fails: a brain that cannot
// answer completes with a short sentence to be spoken instead. Called on the main thread.
class VoiceLayerBrain
{
public:
    virtual ~VoiceLayerBrain();

    virtual QCoro::Task<QString> reply(QString utterance, QList<VoiceLayerTurn> history) = 0;
};

#pragma once

#include <utility>

// The body of a setter of observable state: stores the value and emits the change signal with the
// stored value. Every assignment is announced, equal values included (see Observe.h).
//   assignAndEmit(this, m_transcript, value, &SpeechRecordingService::transcriptChanged);
template <typename Owner, typename Sender, typename Field, typename Value, typename Argument>
void assignAndEmit(Owner* owner, Field& field, Value&& value, void (Sender::*changed)(Argument))
{
    field = std::forward<Value>(value);
    (owner->*changed)(field);
}

// The same for a change signal that carries no value (the owner's "changed()").
template <typename Owner, typename Sender, typename Field, typename Value>
void assignAndEmit(Owner* owner, Field& field, Value&& value, void (Sender::*changed)())
{
    field = std::forward<Value>(value);
    (owner->*changed)();
}

#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one message that tells a newly chosen agent, in the middle of a conversation, who answered
// before, what was said lately, which background tasks and watched terminal sessions run and
// whether the last utterance still waits for an answer. Russian, addressed to the agent.
namespace KesHandoff {

// The turns at most quoted, and the characters at most of each quoted text.
inline constexpr qsizetype kTurns = 8;
inline constexpr qsizetype kClip = 300;

// `from` and `to` are the agents' full names; `turns` the conversation, oldest first; `tasks` the
// task manager's status text when there are tasks; `watching` the watched sessions' names;
// `pending` present when the previous agent had not answered the last utterance.
QString text(const QString& from, const QString& to, const QList<VoiceLayerTurn>& turns,
             const std::optional<QString>& tasks, const QStringList& watching,
             const std::optional<QString>& pending);

// One quoted text on one line, cut to kClip characters and "…".
QString clip(const QString& text);

} // namespace KesHandoff

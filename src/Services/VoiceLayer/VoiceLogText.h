#pragma once

#include <QString>

// What the voice layer writes of spoken and typed texts, agent steps and server speech into its
// log: at most `kLimit` characters, with every run of four or more digits and every word of 20 or
// more Latin letters, digits and signs holding a digit (keys, tokens, card and phone numbers)
// replaced by "•••".
namespace VoiceLogText {

constexpr qsizetype kLimit = 120;

QString masked(const QString& text);

} // namespace VoiceLogText

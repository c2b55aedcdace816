#pragma once

#include <QString>

namespace AgentText {

// Line feeds to blanks, then blanks and tabs trimmed from both ends: a text the agents' notes and
// tools show on one line.
QString oneLine(const QString& text);

// The first line of the text that holds more than blanks and tabs, untrimmed and cut to `limit`
// characters; empty when there is none.
QString firstLine(const QString& text, qsizetype limit = 140);

} // namespace AgentText

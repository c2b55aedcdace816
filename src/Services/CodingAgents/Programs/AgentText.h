#pragma once

#include <QString>

namespace AgentText {

// Line feeds to blanks, then blanks and tabs trimmed from both ends: a text the agents' notes and
// tools show on one line.
QString oneLine(const QString& text);

} // namespace AgentText

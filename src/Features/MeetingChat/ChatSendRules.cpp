/*
 * Holds the text tests behind sending, as pure functions without state.
 */
#include "Features/MeetingChat/ChatSendRules.h"

#include <algorithm>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

bool ChatSendRules::isLit(const QString& draft)
{
    // An empty draft has no character to match, so it is not lit; one letter among spaces is
    // enough to light it.
    return std::any_of(draft.cbegin(), draft.cend(), [](QChar c) { return !isSpaceOrTab(c); });
}

bool ChatSendRules::canPressSend(const QString& draft, bool awaitingAnswer)
{
    return isLit(draft) && !awaitingAnswer;
}

std::optional<QString> ChatSendRules::question(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

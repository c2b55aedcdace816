#pragma once

#include "Services/CodingAgents/Memory/KesMemory.h"

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The reply a coding-agent brain owes: the awaited answer's promise with the utterance it answers,
// and the follow-up whose answer comes when nothing is awaited. Every answer handed over is noted in
// the brain's journal as "answer" and, with the utterance it answers, added to the conversation's
// session note when there is one.
class AgentReplySlot
{
public:
    using Journal = std::function<void(const QString& event, const QVariantMap& fields)>;
    using Report = std::function<void(const QString& answer)>;

    // `note` is the brain's session note, read at each answer.
    AgentReplySlot(std::optional<SessionNote>& note, Journal journal);

    // Completes the awaited reply, if any, with an empty text and awaits the answer to `utterance`.
    QFuture<QString> await(const QString& utterance);
    bool isAwaited() const { return m_pending != nullptr; }

    // The utterance the awaited reply answers; the brain may extend it with follow-ups.
    std::optional<QString>& utterance() { return m_utterance; }
    // The follow-up whose answer comes with nothing awaited; none for texts that are not the user's.
    std::optional<QString>& lateUtterance() { return m_lateUtterance; }

    // Completes the awaited reply with `text`; nothing when none is awaited.
    void finish(const QString& text);
    // Hands `text` over as an answer: it completes the awaited reply, or, with none awaited, goes to
    // `report` unless empty. The late utterance is let go either way.
    void deliver(const QString& text, const Report& report);

private:
    void record(const QString& text, const std::optional<QString>& utterance, bool unsolicited) const;

    std::optional<SessionNote>* m_note;
    Journal m_journal;
    std::shared_ptr<QPromise<QString>> m_pending;
    std::optional<QString> m_utterance;
    std::optional<QString> m_lateUtterance;
};

/*
 * Holds at most one promised answer and routes incoming texts: to the promise while one is
 * awaited, otherwise to the report callback, with non-empty texts recorded on the way.
 */
#include "Services/CodingAgents/Drivers/AgentReplySlot.h"

#include <utility>

AgentReplySlot::AgentReplySlot(std::optional<SessionNote>& note, Journal journal)
    : m_note(&note), m_journal(std::move(journal))
{}

QFuture<QString> AgentReplySlot::await(const QString& utterance)
{
    // Comes first because finish() also clears m_utterance; after the new assignment it would wipe
    // the utterance just stored.
    finish(QString());
    m_pending = std::make_shared<QPromise<QString>>();
    m_pending->start();
    m_utterance = utterance;
    return m_pending->future();
}

void AgentReplySlot::finish(const QString& text)
{
    if (!m_pending) {
        return;
    }
    // The promise leaves the slot before it is completed, so whoever reacts to the result already
    // sees nothing awaited and may call await() again.
    const std::shared_ptr<QPromise<QString>> pending = std::exchange(m_pending, nullptr);
    record(text, m_utterance, false);
    m_utterance.reset();
    pending->addResult(text);
    pending->finish();
}

void AgentReplySlot::deliver(const QString& text, const Report& report)
{
    if (m_pending) {
        m_lateUtterance.reset();
        finish(text);
        return;
    }
    record(text, m_lateUtterance, true);
    if (!text.isEmpty()) {
        report(text);
    }
    m_lateUtterance.reset();
}

void AgentReplySlot::record(const QString& text, const std::optional<QString>& utterance,
                            bool unsolicited) const
{
    if (text.isEmpty()) {
        return;
    }
    QVariantMap fields{{QStringLiteral("text"), text}};
    if (unsolicited) {
        fields.insert(QStringLiteral("unsolicited"), true);
    }
    if (m_journal) {
        m_journal(QStringLiteral("answer"), fields);
    }
    if (utterance && *m_note) {
        (*m_note)->append(*utterance, text);
    }
}

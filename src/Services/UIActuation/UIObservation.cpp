/*
 * Turns an observation into the message that is sent out, and keeps the latest observation so that
 * a later action can find the object behind an element number. Storing replaces the whole
 * observation under a lock, and both readers return copies, so a caller's result stays intact when
 * another thread stores a new one.
 */
#include "Services/UIActuation/UIObservation.h"

#include <QDateTime>
#include <QUuid>

QJsonObject UIObservation::payload(const std::optional<QString>& replyTo) const
{
    // These fields are present in every message; most of those below are left out when empty, so a
    // receiver has to treat them as optional.
    QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("observation")},
        {QStringLiteral("id"), id},
        {QStringLiteral("ts"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("app"), app},
        {QStringLiteral("tree"), tree},
        {QStringLiteral("elements"), shown},
    };
    if (replyTo) {
        message.insert(QStringLiteral("reply_to"), *replyTo);
    }
    message.insert(QStringLiteral("bundle_id"), bundleID);
    if (!window.isEmpty()) {
        message.insert(QStringLiteral("window"), window);
    }
    if (focused) {
        message.insert(QStringLiteral("focused"), *focused);
    }
    if (!selection.isEmpty()) {
        message.insert(QStringLiteral("selection"), selection);
    }
    if (!screenshot.isEmpty()) {
        message.insert(QStringLiteral("screenshot"), screenshot);
    }
    // The error goes along with the other fields, not instead of them: the tree then carries its
    // own explanation.
    if (!axTrusted) {
        message.insert(QStringLiteral("error"), QStringLiteral("NO_PERMISSION"));
    }
    return message;
}

void UIElementRegistry::store(const UIObservation& observation)
{
    std::lock_guard lock(m_mutex);
    m_last = observation;
}

std::optional<UIElementRef> UIElementRegistry::element(int number) const
{
    std::lock_guard lock(m_mutex);
    // Nothing stored yet and an unknown number give the same answer.
    if (!m_last || !m_last->elements.contains(number)) {
        return std::nullopt;
    }
    return m_last->elements.value(number);
}

std::optional<UIObservation> UIElementRegistry::last() const
{
    std::lock_guard lock(m_mutex);
    return m_last;
}

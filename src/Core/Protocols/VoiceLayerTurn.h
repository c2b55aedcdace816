#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// One exchange of the voice companion's conversation: what the user said or typed (or a marker
// line for a turn the user did not start), the answer given, the seconds from the end of the
// user's turn to that answer (0 where there is none) and the focus context key at the time the
// turn was recorded. Identified by `id`; it has no equality and is never stored or sent.
struct VoiceLayerTurn
{
    QUuid id = QUuid::createUuid();
    QString user;
    QString assistant;
    double latency = 0;
    std::optional<QString> context;

    static VoiceLayerTurn make(QString user, QString assistant, double latency = 0,
                               std::optional<QString> context = std::nullopt)
    {
        VoiceLayerTurn turn;
        turn.user = std::move(user);
        turn.assistant = std::move(assistant);
        turn.latency = latency;
        turn.context = std::move(context);
        return turn;
    }
};

#pragma once

#include <QString>

// What a live capture socket learns from the server: the connection is ready (with the meeting's
// server reference), the channel's whole running transcript, or an error the server reported.
struct MeetingLiveEvent
{
    enum class Kind
    {
        Ready,
        Text,
        Error
    };

    Kind kind = Kind::Ready;
    QString publicRef;
    QString text;
    QString code;
    QString message;

    static MeetingLiveEvent ready(QString publicRef)
    {
        return {Kind::Ready, std::move(publicRef), {}, {}, {}};
    }
    static MeetingLiveEvent transcript(QString text) { return {Kind::Text, {}, std::move(text), {}, {}}; }
    static MeetingLiveEvent error(QString code, QString message)
    {
        return {Kind::Error, {}, {}, std::move(code), std::move(message)};
    }
};

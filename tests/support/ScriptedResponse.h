#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>

// What the test peer answers to one HTTP request: a status with a body, optionally after a
// delay, or no answer at all (the connection is cut, as by a crashing server).
struct ScriptedResponse
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool dropConnection = false;
    // When not negative, only this many bytes of the body are sent (the full length announced),
    // then the connection closes: a transfer cut off midway.
    qsizetype bodyBytesSent = -1;

    static ScriptedResponse json(int status, const QJsonValue& body);
    static ScriptedResponse raw(int status, const QByteArray& body,
                                const QByteArray& contentType = "application/json");
    // A body announced as JSON that no JSON parser accepts.
    static ScriptedResponse malformedJson(int status = 200);
    static ScriptedResponse redirect(const QByteArray& location);
    static ScriptedResponse dropped();
    // The status and headers of the body, then the first `sentBytes` of it, then the end.
    static ScriptedResponse cutOff(int status, const QByteArray& body, qsizetype sentBytes);

    ScriptedResponse withDelay(int milliseconds) const;
    ScriptedResponse withHeader(const QByteArray& name, const QByteArray& value) const;
};

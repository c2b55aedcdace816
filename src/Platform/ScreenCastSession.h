#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

// A started screen cast session as its picture stream reads it: the PipeWire remote the desktop
// opened for it, the news of its end, and its closing. Main thread only.
class ScreenCastSession
{
public:
    virtual ~ScreenCastSession() = default;

    // A descriptor of its own (the caller closes it) connected to the session's PipeWire remote;
    // -1 without a started session.
    virtual int duplicateRemote() const = 0;
    // `ended` is told, with the sentence shown to the user, each time a started session ends
    // without close(); disconnecting the connection answered stops that.
    virtual QMetaObject::Connection onEnded(std::function<void(const QString& message)> ended) = 0;
    // Closes the session: the desktop stops sharing.
    virtual void close() = 0;
};

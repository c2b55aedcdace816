#pragma once

#include <QObject>
#include <QString>

// One running instance per user. The first process claims the channel and receives what later
// processes send it: URLs they were started with (one message per URL, the URL's full text) and
// requests to bring the main window forward. Later processes find the channel taken, send their
// messages and exit. Both sides run on the main thread.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False only when another running instance holds the channel. True when this process is now
    // the first instance: listening for messages, or, where the channel cannot be reached at all,
    // running alone without hearing from later processes.
    virtual bool claim() = 0;

    // Sent by a later process to the first one; false when no first instance answered.
    virtual bool forwardUrl(const QString& url) = 0;
    virtual bool requestActivation() = 0;
    // For a later process whose messages found no first instance: the sentence for the terminal
    // that says where the running instance is and how to reach it.
    virtual QString unreachableNote() const = 0;

Q_SIGNALS:
    // In the first instance: a later process forwarded this text. It comes from another
    // process and must be checked again before use.
    void urlForwarded(const QString& url);
    void activationRequested();
};

#pragma once

#include <QObject>
#include <QString>

// The desktop's own voice, for when the server voice is unavailable. speak() says one text in the
// best Russian voice there is, a little faster than the voice's default; finished() comes once
// for it, when it has been said, cut off by stop() or by another speak(), or could not be said.
// Lives on the main thread.
class SpeechSynthesizer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void speak(const QString& text) = 0;
    // The voice it speaks with, as the log names it.
    virtual QString voiceName() const = 0;
    // Stops at once, not at the next word.
    virtual void stop() = 0;

Q_SIGNALS:
    void started();
    void finished();
};

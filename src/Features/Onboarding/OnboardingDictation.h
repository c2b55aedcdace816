#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class SpeechRecordingService;

// The first-run wizard's bridge to dictation: the running transcript, the microphone level and
// the error text of the recording service, plus the two actions of a trial take. A bridge without
// actions is not live: the wizard then plays its typed demo. Main thread only.
class OnboardingDictation : public QObject
{
    Q_OBJECT

public:
    using Start = std::function<QCoro::Task<>()>;
    using Stop = std::function<QCoro::Task<QString>()>;

    using QObject::QObject;

    QString transcript() const { return m_transcript; }
    float amplitude() const { return m_amplitude; }
    std::optional<QString> error() const { return m_error; }
    bool isLive() const { return bool(start); }

    // Follows the service from now on, on later turns of the event loop: the transcript and the
    // level from their current values, the error text from its next assignment (an error left
    // over from before the wizard is not shown). Drops an earlier binding.
    void bind(SpeechRecordingService& speech);

    // The trial clears the error at every live press, so only a new error of that take shows.
    void setError(const std::optional<QString>& value);

    Start start;
    Stop stop;

signals:
    void transcriptChanged(const QString& transcript);
    void amplitudeChanged(float amplitude);
    void errorChanged(const std::optional<QString>& error);
    // The session's key source saw a key go down or up. Where the desktop holds the push-to-talk
    // key for the application (a desktop portal's global shortcut), the key reaches no window of
    // the application, so the trial learns of it only so.
    void desktopKey(quint16 keyCode, bool pressed);

private:
    void setTranscript(const QString& value);
    void setAmplitude(float value);

    QString m_transcript;
    float m_amplitude = 0;
    std::optional<QString> m_error;
    QList<QMetaObject::Connection> m_bindings;
};

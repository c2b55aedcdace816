#pragma once

#include "Services/Dictation/MeetingIndicating.h"
#include "Services/IndicatorControl/RecordingStateController.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Turns the overlay capsule into the meeting-recording indicator while a meeting records: a running
// timer, the microphone level, a stop and a screen-recording button. The composition root creates
// the one indicator of the process and hands it to whoever needs it. Main thread only.
class MeetingIndicator : public QObject, public MeetingIndicating
{
    Q_OBJECT
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)

public:
    using Action = std::function<void()>;

    explicit MeetingIndicator(QObject* parent = nullptr);

    // Held weakly: the indicator never keeps the state controller alive.
    void setController(RecordingStateController* controller) { m_controller = controller; }
    RecordingStateController* controller() const { return m_controller; }

    // True between a begin() that found a controller and the next end().
    bool isActive() const override { return m_isActive; }

    // The user asked for a meeting from the overlay: asks for one when a main window's session
    // answers meetingRequested, otherwise brings up the secretary screen; nothing while a meeting
    // already records.
    void requestStart();
    bool startsMeetings() const;
    void openSecretary() { emit secretaryRequested(); }
    void begin(Action onStop, Action onScreenRecord);
    void setLevel(float level);
    void setScreenRecording(bool on);
    void end();

signals:
    void isActiveChanged(bool value);
    // Starts a meeting recording; the root scenes answer it through the main window's session.
    void meetingRequested();
    // Brings up the secretary screen; the application coordinator answers it.
    void secretaryRequested();

private:
    void setActive(bool value);

    QPointer<RecordingStateController> m_controller;
    bool m_isActive = false;
};

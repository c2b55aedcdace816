#pragma once

#include "Shared/Styles/DSAnimation.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>

// The looping, purely decorative re-enactment beside the permission step of how each missing
// permission is granted on the Linux desktop: the question in a simulated message dialog, a drawn pointer
// that presses its "Разрешить", then a small settings window that opens on the right page, zooms
// in and has the pointer switch the setting on (the accessibility switch, the input device). It
// asks for and checks nothing real: of the outside world it reads only which permissions are
// granted, and only when a scene ends.
//
// This is the model and its script: the scene's state, written over time by steps queued through
// the scheduler; each step carries the run it was queued for and does nothing once a newer run
// has begun. Every write is announced with the animation the view should give it (a zero-length
// one for a plain write). Main thread only.
class PermissionsWalkthrough : public QObject
{
    Q_OBJECT

public:
    enum class Field
    {
        currentIdx,
        alertVisible,
        alertOpacity,
        alertScale,
        windowScale,
        windowOffset,
        windowOpacity,
        toggleOn,
        highlight,
        cursorVisible,
        cursorPos,
        cursorScale,
    };

    struct State
    {
        int currentIdx = 0;
        bool alertVisible = false;
        double alertOpacity = 0;
        double alertScale = 0.9;
        double windowScale = 0.12;
        QPointF windowOffset;
        double windowOpacity = 0;
        bool toggleOn = false;
        bool highlight = false;
        bool cursorVisible = false;
        QPointF cursorPos;
        double cursorScale = 1;
    };

    // Runs the action once after the delay (seconds), on the main thread.
    using Scheduler = std::function<void(double, std::function<void()>)>;
    using Granted = std::function<std::array<bool, 2>()>;

    static constexpr double kZoomScale = 1.22;
    static constexpr QPointF kZoomOffset{-130, 43};
    static constexpr QPointF kCursorAtToggle{87, 10};
    static constexpr QPointF kCursorAtAllow{79, 80};

    // The scenes' texts in the interface language.
    static std::array<QString, 2> sections();
    static const std::array<QString, 2>& sectionIcons();
    static std::array<QString, 2> sectionDescs();
    static std::array<QString, 2> rowTitles();
    static std::array<QString, 2> alertTitles();

    // Without a scheduler the steps run on timers owned by the walkthrough, so none outlives it.
    explicit PermissionsWalkthrough(Granted granted, Scheduler scheduler = {}, QObject* parent = nullptr);

    const State& state() const { return m_state; }
    // Steps of an older run still waiting do nothing.
    bool isPlaying() const { return m_playing; }

    // Plays the scene of the first missing permission; nothing when both are granted.
    void startCycle();
    // Jumps to the scene of `index` (0 accessibility, 1 microphone); nothing for the scene shown.
    void switchTo(int index);
    // A click on the simulated alert's "Разрешить": counts only while the alert is shown and not
    // closing; the pointer's approach is cut short and the scene goes on from the grant.
    void userPressedAllow();
    // Retires every waiting step (the stage left the screen).
    void stop();

signals:
    void changed(PermissionsWalkthrough::Field field, const DSAnimation& animation);

private:
    void after(double seconds, quint64 run, std::function<void()> action);
    quint64 newRun();
    void playCurrent();
    void nextScene();
    void showAlert(quint64 run);
    void performGrant(quint64 run);
    void openSettings(quint64 run);
    void animateToggle(quint64 run);

    template <typename Value>
    void write(Field field, Value State::*member, Value value, const DSAnimation& animation = {});

    Granted m_granted;
    Scheduler m_scheduler;
    State m_state;
    quint64 m_run = 0;
    bool m_playing = false;
};

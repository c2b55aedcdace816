/*
 * Plays the scene of one missing permission as a chain of timed steps: the alert appears, it is
 * granted, the settings window opens, the switch is turned on, and nextScene picks what follows.
 * Each step writes the state through write, which announces the change, and queues later steps
 * through after. Starting, switching, stopping or pressing the button begins a new run number, and
 * that silences whatever the old run still had queued. A scene left alone lasts 0.5 + 1.44 + 0.55
 * + 0.9 + 4.5 = 7.89 seconds.
 */
#include "Features/Onboarding/PermissionsWalkthrough.h"

#include <QTimer>

namespace {

DSAnimation walkthroughEaseIn(double duration)
{
    return DSAnimation::cubic({0.42, 0.0}, {1.0, 1.0}, duration);
}

DSAnimation walkthroughEaseOut(double duration)
{
    return DSAnimation::cubic({0.0, 0.0}, {0.58, 1.0}, duration);
}

DSAnimation walkthroughEaseInOut(double duration)
{
    return DSAnimation::cubic({0.42, 0.0}, {0.58, 1.0}, duration);
}

} // namespace

// Looked up at every call, so the scenes follow a change of the interface language.
std::array<QString, 2> PermissionsWalkthrough::sections()
{
    return {tr("Специальные возможности"), tr("Звук")};
}

// Icon names do not depend on the language, so they are built once and the returned reference
// stays valid.
const std::array<QString, 2>& PermissionsWalkthrough::sectionIcons()
{
    static const std::array<QString, 2> icons{QStringLiteral("accessibility"), QStringLiteral("mic.fill")};
    return icons;
}

std::array<QString, 2> PermissionsWalkthrough::sectionDescs()
{
    return {tr("Разрешите приложениям читать поля ввода и работать с текстом друг друга."),
            tr("Выберите устройство ввода, которое будет слышать Kestro.")};
}

std::array<QString, 2> PermissionsWalkthrough::rowTitles()
{
    return {tr("Чтение полей ввода"), tr("Встроенный микрофон")};
}

std::array<QString, 2> PermissionsWalkthrough::alertTitles()
{
    return {tr("Kestro просит доступ к специальным возможностям."), tr("Kestro просит доступ к микрофону.")};
}

PermissionsWalkthrough::PermissionsWalkthrough(Granted granted, Scheduler scheduler, QObject* parent)
    : QObject(parent), m_granted(std::move(granted)), m_scheduler(std::move(scheduler))
{
    if (!m_scheduler) {
        // Seconds become whole milliseconds, 1.44 giving 1440. Passing this as the timer's context
        // drops the pending calls when the walkthrough is destroyed.
        m_scheduler = [this](double seconds, std::function<void()> action) {
            QTimer::singleShot(qRound(seconds * 1000), this, std::move(action));
        };
    }
}

// The value is stored before the signal goes out because the signal names only the field, and
// listeners read the new value from state().
template <typename Value>
void PermissionsWalkthrough::write(Field field, Value State::*member, Value value,
                                   const DSAnimation& animation)
{
    m_state.*member = value;
    emit changed(field, animation);
}

quint64 PermissionsWalkthrough::newRun()
{
    return ++m_run;
}

// The run is compared when the delay is over, not when the step is queued. Nothing has to be
// cancelled: outdated steps still fire and simply do nothing.
void PermissionsWalkthrough::after(double seconds, quint64 run, std::function<void()> action)
{
    m_scheduler(seconds, [this, run, action = std::move(action)] {
        if (run == m_run) {
            action();
        }
    });
}

// The state keeps its last values, and playCurrent() resets the scene when it next starts.
void PermissionsWalkthrough::stop()
{
    newRun();
    m_playing = false;
}

void PermissionsWalkthrough::startCycle()
{
    const std::array<bool, 2> granted = m_granted();
    for (int index = 0; index < 2; ++index) {
        if (!granted[index]) {
            write(Field::currentIdx, &State::currentIdx, index);
            playCurrent();
            return;
        }
    }
}

// Reads the permissions afresh and prefers the other scene, so two missing permissions alternate.
// If only the microphone (1) is missing, scene 1 finds that (1 + 1) % 2 = 0 is granted, then that
// 1 is not, and plays again. With both granted the loop ends.
void PermissionsWalkthrough::nextScene()
{
    const std::array<bool, 2> granted = m_granted();
    const int next = (m_state.currentIdx + 1) % 2;
    if (!granted[next]) {
        write(Field::currentIdx, &State::currentIdx, next);
        playCurrent();
        return;
    }
    if (!granted[m_state.currentIdx]) {
        playCurrent();
        return;
    }
    m_playing = false;
}

// Puts the stage back to its start with plain writes, so nothing is seen moving back. The
// pointer's position is left alone because showAlert sets it before showing the pointer.
void PermissionsWalkthrough::playCurrent()
{
    const quint64 run = newRun();
    m_playing = true;
    write(Field::alertVisible, &State::alertVisible, false);
    write(Field::alertOpacity, &State::alertOpacity, 0.0);
    write(Field::alertScale, &State::alertScale, 0.9);
    write(Field::windowOpacity, &State::windowOpacity, 0.0);
    write(Field::windowScale, &State::windowScale, 0.12);
    write(Field::windowOffset, &State::windowOffset, QPointF());
    write(Field::toggleOn, &State::toggleOn, false);
    write(Field::highlight, &State::highlight, false);
    write(Field::cursorVisible, &State::cursorVisible, false);
    write(Field::cursorScale, &State::cursorScale, 1.0);
    after(0.5, run, [this, run] { showAlert(run); });
}

void PermissionsWalkthrough::showAlert(quint64 run)
{
    write(Field::alertVisible, &State::alertVisible, true);
    const DSAnimation spring = DSAnimation::spring(0.32, 0.78);
    write(Field::alertScale, &State::alertScale, 1.0, spring);
    write(Field::alertOpacity, &State::alertOpacity, 1.0, spring);
    // The position is written while the pointer is still hidden, so it appears there directly. The
    // move to the button half a second later is the one that is seen.
    write(Field::cursorPos, &State::cursorPos, QPointF(-80, 60));
    write(Field::cursorVisible, &State::cursorVisible, true);
    // The delays here all count from the start of this method: the pointer sets off at 0.5 s,
    // presses at 1.25 s and lets go at 1.44 s, which grants.
    after(0.5, run, [this] { write(Field::cursorPos, &State::cursorPos, kCursorAtAllow); });
    after(1.25, run, [this] { write(Field::cursorScale, &State::cursorScale, 0.76); });
    after(1.44, run, [this, run] {
        write(Field::cursorScale, &State::cursorScale, 1.0);
        performGrant(run);
    });
}

void PermissionsWalkthrough::userPressedAllow()
{
    // The state holds the target of a fade, not the value on screen. performGrant() sets the
    // opacity to 0 at once, so a second click is refused even though alertVisible stays true for
    // another 0.3 s.
    if (!m_state.alertVisible || m_state.alertOpacity <= 0.5) {
        return;
    }
    // The new run retires the scripted press, which would otherwise grant a second time at 1.44 s.
    const quint64 run = newRun();
    m_playing = true;
    write(Field::cursorVisible, &State::cursorVisible, false);
    write(Field::cursorScale, &State::cursorScale, 1.0);
    performGrant(run);
}

void PermissionsWalkthrough::performGrant(quint64 run)
{
    write(Field::cursorVisible, &State::cursorVisible, false);
    const DSAnimation fade = walkthroughEaseIn(0.22);
    write(Field::alertOpacity, &State::alertOpacity, 0.0, fade);
    write(Field::alertScale, &State::alertScale, 0.92, fade);
    // The alert is removed only after its fade of 0.22 s has finished.
    after(0.3, run, [this] { write(Field::alertVisible, &State::alertVisible, false); });
    after(0.55, run, [this, run] { openSettings(run); });
}

void PermissionsWalkthrough::openSettings(quint64 run)
{
    write(Field::windowOpacity, &State::windowOpacity, 1.0, walkthroughEaseOut(0.1));
    write(Field::windowScale, &State::windowScale, 1.0, DSAnimation::spring(0.46, 0.66));
    after(0.9, run, [this, run] { animateToggle(run); });
}

// Queues the whole settings part at once, with delays counted from this call and not from one
// another, so moving one step does not shift those after it.
void PermissionsWalkthrough::animateToggle(quint64 run)
{
    after(0.1, run, [this] {
        const DSAnimation zoom = walkthroughEaseInOut(0.68);
        write(Field::windowScale, &State::windowScale, kZoomScale, zoom);
        write(Field::windowOffset, &State::windowOffset, kZoomOffset, zoom);
    });
    after(0.25, run, [this] {
        write(Field::cursorPos, &State::cursorPos, QPointF(-100, 110));
        write(Field::cursorVisible, &State::cursorVisible, true);
    });
    after(0.78, run, [this] {
        write(Field::cursorPos, &State::cursorPos, kCursorAtToggle);
        write(Field::highlight, &State::highlight, true);
    });
    after(1.58, run, [this] { write(Field::cursorScale, &State::cursorScale, 0.74); });
    after(1.8, run, [this] {
        write(Field::cursorScale, &State::cursorScale, 1.0);
        write(Field::toggleOn, &State::toggleOn, true);
    });
    after(3.0, run, [this] {
        write(Field::highlight, &State::highlight, false);
        write(Field::cursorVisible, &State::cursorVisible, false);
        const DSAnimation zoomOut = walkthroughEaseInOut(0.58);
        write(Field::windowScale, &State::windowScale, 1.0, zoomOut);
        write(Field::windowOffset, &State::windowOffset, QPointF(), zoomOut);
    });
    after(4.0, run, [this] {
        const DSAnimation close = walkthroughEaseIn(0.3);
        write(Field::windowOpacity, &State::windowOpacity, 0.0, close);
        write(Field::windowScale, &State::windowScale, 0.12, close);
    });
    // The window has finished closing at 4.0 + 0.3 = 4.3 s, so the switch goes back unseen before
    // the next scene is chosen.
    after(4.5, run, [this] {
        write(Field::toggleOn, &State::toggleOn, false);
        nextScene();
    });
}

// Works for a permission already granted too, as the permissions are not asked here. The index
// changes at once, so the cards show the new scene's texts while they fade out.
void PermissionsWalkthrough::switchTo(int index)
{
    if (index == m_state.currentIdx || index < 0 || index > 1) {
        return;
    }
    write(Field::currentIdx, &State::currentIdx, index);
    const quint64 run = newRun();
    m_playing = true;
    const DSAnimation fade = walkthroughEaseOut(0.2);
    write(Field::alertOpacity, &State::alertOpacity, 0.0, fade);
    write(Field::windowOpacity, &State::windowOpacity, 0.0, fade);
    write(Field::cursorVisible, &State::cursorVisible, false);
    // The fades take 0.2 s, so at 0.25 s these values can jump back unseen. The new alert follows
    // 0.2 s later, 0.45 s after the click.
    after(0.25, run, [this, run] {
        write(Field::alertVisible, &State::alertVisible, false);
        write(Field::windowScale, &State::windowScale, 0.12);
        write(Field::alertScale, &State::alertScale, 0.9);
        write(Field::toggleOn, &State::toggleOn, false);
        write(Field::highlight, &State::highlight, false);
        after(0.2, run, [this, run] { showAlert(run); });
    });
}

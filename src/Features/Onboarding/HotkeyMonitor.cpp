/*
 * Follows the keyboard through an event filter on the application object and turns key events into
 * the held set, the chosen set and the keyboard's shift. Each accepted event updates the sets
 * first and the shift last, because the shift is computed from the held keys.
 */
#include "Features/Onboarding/HotkeyMonitor.h"

#include "Core/Base/AssignAndEmit.h"
#include "Features/Onboarding/OnboardingHotkeyChoice.h"
#include "Features/Onboarding/OnboardingKeyboardLayout.h"
#include "Platform/NativeKeyCode.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

HotkeyMonitor::HotkeyMonitor(QObject* parent) : QObject(parent) {}

HotkeyMonitor::~HotkeyMonitor()
{
    stop();
}

void HotkeyMonitor::start()
{
    if (m_watching) {
        return;
    }
    // A filter on the application object sees events before their receivers do, whichever widget
    // has the focus.
    QCoreApplication::instance()->installEventFilter(this);
    m_watching = true;
}

void HotkeyMonitor::stop()
{
    if (!m_watching) {
        return;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    m_watching = false;
}

QString HotkeyMonitor::selectedLabel() const
{
    return OnboardingHotkeyChoice::label(m_selected);
}

bool HotkeyMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A key event reaches its window first and then the widgets it propagates through; it is
    // counted once, at the window.
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (isKey && watched->isWindowType()) {
        handle(*static_cast<const QKeyEvent*>(event));
    }
    // Returning false lets the event continue to its receiver.
    return false;
}

void HotkeyMonitor::handle(const QKeyEvent& event)
{
    const std::optional<quint16> code = NativeKeyCode::of(event);
    if (!code) {
        return;
    }
    if (event.type() == QEvent::KeyPress) {
        m_pressed.insert(*code);
        Q_EMIT pressedChanged(m_pressed);
        // The whole held set becomes the choice: pressing 57 while 29 is held chooses both, and
        // letting go of them leaves that choice in place.
        assignAndEmit(this, m_selected, m_pressed, &HotkeyMonitor::selectedChanged);
    } else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) {
        m_pressed.remove(*code);
        Q_EMIT pressedChanged(m_pressed);
    } else {
        return;
    }
    // After a release the view centres on the keys still held.
    updateScroll();
}

void HotkeyMonitor::updateScroll()
{
    const QHash<int, double>& centers = OnboardingKeyboardLayout::centers();
    double sum = 0;
    int count = 0;
    for (const int code : std::as_const(m_pressed)) {
        const auto found = centers.constFind(code);
        if (found != centers.constEnd()) {
            sum += *found;
            ++count;
        }
    }
    // With nothing held, or only keys the drawing lacks, the shift stays where it was; this also
    // avoids dividing by zero.
    if (count == 0) {
        return;
    }
    // Brings the mean centre of the held keys to the middle of the window: centres 300 and 500
    // average 400, so the target is 240 - 400 = -160. The clamp then keeps the drawing's edges
    // from entering the window, and needs a drawing at least kVisibleWidth wide.
    const double target = kVisibleWidth / 2 - sum / count;
    const double lowest = kVisibleWidth - OnboardingKeyboardLayout::totalWidth();
    assignAndEmit(this, m_scrollX, std::clamp(target, lowest, 0.0), &HotkeyMonitor::scrollXChanged);
}

#include "Features/AgentIsland/NotchPanel.h"

#include "Platform/OverlayWindowHints.h"

#include "Core/Base/LogCategory.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

KESTRO_LOGGING_CATEGORY(lcIsland, "Island")

} // namespace

NotchPanel::NotchPanel(const OverlayWindowHints* hints, QObject* parent)
    : AnimatedOverlayPanel(parent), m_hints(hints)
{
    panel().setWindowHints(hints);
    // The island's outline changes only with its size: its face and glyphs move inside it.
    panel().setOutlineFollowsRepaints(false);
}

void NotchPanel::takeKeyboard(QWidget& field)
{
    QWindow* window = panel().windowHandle();
    if (!window || m_takesKeyboard)
        return;
    m_takesKeyboard = true;
    m_returnTo = m_keyboard.activeWindow ? m_keyboard.activeWindow() : std::nullopt;
    qCInfo(lcIsland) << "the field takes the keyboard";
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    // The user's click on the field is the request: the window manager's checks against an
    // application taking the focus by itself would refuse it (KWin's do).
    if (m_hints)
        m_hints->activate(*window);
    else
        window->requestActivate();
    field.setFocus(Qt::MouseFocusReason);
}

void NotchPanel::giveKeyboardBack()
{
    QWindow* window = panel().windowHandle();
    if (!window || !m_takesKeyboard)
        return;
    // Qt tells a window it went inactive a moment after the X server told it the keyboard left:
    // coming while the keyboard is held for the island again, that late word is not the keyboard
    // leaving, and Qt gives the field its focus back as it makes the window active again.
    if (!QGuiApplication::focusWindow() && m_hints && m_hints->holdsKeyboard(*window)) {
        qCInfo(lcIsland) << "the field keeps the keyboard held for it";
        return;
    }
    m_takesKeyboard = false;
    const bool stillOurs = window->isActive();
    qCInfo(lcIsland) << "the field lets the keyboard go"
                     << (stillOurs ? "back to the window it came from" : "");
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    const std::optional<unsigned long> returnTo = std::exchange(m_returnTo, std::nullopt);
    // Where the desktop gives the keyboard back by itself, it knows where it came from.
    if (m_hints && m_hints->releaseKeyboard(*window))
        return;
    // A user who clicked into another window chose where the keyboard goes.
    if (stillOurs && returnTo && m_keyboard.activate)
        m_keyboard.activate(*returnTo);
}

#include "Features/AgentIsland/AgentIslandPanel.h"

#include "Features/AgentIsland/FocusRing.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/OverlayWindowHints.h"
#include "Shared/Panels/AnimatedOverlayPanel.h"
#include "Shared/Styles/DSAnimation.h"

#include "Core/Base/LogCategory.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

namespace {

KESTRO_LOGGING_CATEGORY(lcIsland, "Island")

} // namespace

AgentIslandPanel::AgentIslandPanel(VoiceLayerModel& model, IslandContext& context,
                                   AgentIslandView::Actions actions, const OverlayWindowHints* hints,
                                   QObject* parent)
    : QObject(parent), m_model(model), m_hints(hints), m_panel(std::make_unique<AnimatedOverlayPanel>())
{
    m_panel->panel().setWindowHints(hints);
    // The island's outline changes only with its size: its face and glyphs move inside it.
    m_panel->panel().setOutlineFollowsRepaints(false);
    m_view = new AgentIslandView(model, context, std::move(actions));
    m_panel->setContent(m_view);
    connect(m_view, &AgentIslandView::sizeChanged, this, &AgentIslandPanel::place);
    connect(m_view, &AgentIslandView::wantsKeyboard, this, &AgentIslandPanel::takeKeyboard);
    connect(m_view, &AgentIslandView::keyboardDone, this, &AgentIslandPanel::giveKeyboardBack);
    connect(&m_model, &VoiceLayerModel::phaseChanged, this, &AgentIslandPanel::follow);
}

AgentIslandPanel::~AgentIslandPanel() = default;

void AgentIslandPanel::follow()
{
    if (m_model.isActive())
        show();
    else
        hide();
}

QRect AgentIslandPanel::frameFor(const QSize& size, const QRect& screen)
{
    return {screen.left() + (screen.width() - size.width()) / 2, screen.top(), size.width(), size.height()};
}

void AgentIslandPanel::place()
{
    if (!isShown())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_panel->setFrame(frameFor(m_view->size(), screen->geometry()));
}

void AgentIslandPanel::show()
{
    if (isShown())
        return;
    // Without a screen there is nowhere to hang the island.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_panel->setFrame(frameFor(m_view->size(), screen->geometry()));
    m_panel->fadeIn(DSAnimation::cubic({0.25, 0.1}, {0.25, 1.0}, 0.25));
    if (m_ring)
        m_ring->start();
}

void AgentIslandPanel::hide()
{
    if (m_ring)
        m_ring->stop();
    if (!isShown())
        return;
    m_view->collapse();
    m_panel->fadeOut(DSAnimation::cubic({0.25, 0.1}, {0.25, 1.0}, 0.2));
}

bool AgentIslandPanel::isShown() const
{
    return m_panel->isShown();
}

void AgentIslandPanel::setFocusRing(FocusRingPanel* ring)
{
    if (m_ring)
        disconnect(m_ring, nullptr, this, nullptr);
    m_ring = ring;
    if (m_ring)
        connect(m_ring, &FocusRingPanel::shown, this, &AgentIslandPanel::stayOverRing);
}

// Both windows float above the others; a window manager that keeps the one mapped or moved last on
// top (GNOME Shell) would draw the ring over the open island.
void AgentIslandPanel::stayOverRing()
{
    QWindow* window = m_panel->panel().windowHandle();
    if (window && m_hints && isShown())
        m_hints->raise(*window);
}

void AgentIslandPanel::takeKeyboard()
{
    QWindow* window = m_panel->panel().windowHandle();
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
    m_view->input().setFocus(Qt::MouseFocusReason);
}

void AgentIslandPanel::giveKeyboardBack()
{
    QWindow* window = m_panel->panel().windowHandle();
    if (!window || !m_takesKeyboard)
        return;
    m_takesKeyboard = false;
    const bool stillOurs = window->isActive();
    qCInfo(lcIsland) << "the field lets the keyboard go"
                     << (stillOurs ? "back to the window it came from" : "");
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    // A user who clicked into another window chose where the keyboard goes.
    if (stillOurs && m_returnTo && m_keyboard.activate)
        m_keyboard.activate(*m_returnTo);
    m_returnTo.reset();
}

/*
 * Ties the island's window to the voice layer, the screen, the pointer and the focus ring. A phase
 * change of the model shows or hides the window, and a new size of the view or a new screen layout
 * places it again. The ring and the pointer are optional helpers, held as plain pointers, that run
 * while the island is up. show() and hide() therefore switch them together with the screen
 * tracker.
 */
#include "Features/AgentIsland/AgentIslandPanel.h"

#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/FocusRing.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Platform/OverlayWindowHints.h"
#include "Platform/PointerPosition.h"
#include "Shared/Styles/DSAnimation.h"

#include <QLineEdit>
#include <QScreen>
#include <QWindow>

AgentIslandPanel::AgentIslandPanel(VoiceLayerModel& model, IslandContext& context,
                                   AgentIslandView::Actions actions, const OverlayWindowHints* hints,
                                   QObject* parent)
    : QObject(parent), m_model(model), m_hints(hints), m_panel(std::make_unique<NotchPanel>(hints))
{
    m_view = new AgentIslandView(model, context, std::move(actions));
    m_panel->setContent(m_view);
    connect(m_view, &AgentIslandView::sizeChanged, this, &AgentIslandPanel::place);
    connect(m_view, &AgentIslandView::wantsKeyboard, this,
            [this] { m_panel->takeKeyboard(m_view->input()); });
    connect(m_view, &AgentIslandView::keyboardDone, m_panel.get(), &NotchPanel::giveKeyboardBack);
    connect(&m_model, &VoiceLayerModel::phaseChanged, this, &AgentIslandPanel::follow);
    m_layout.setWindowHints(hints);
    connect(&m_layout, &ScreenLayoutTracker::layoutChanged, this, &AgentIslandPanel::place);
}

AgentIslandPanel::~AgentIslandPanel() = default;

// Runs on every phase change, so show() and hide() must both bear being called again in the state
// they lead to.
void AgentIslandPanel::follow()
{
    if (m_model.isActive())
        show();
    else
        hide();
}

// A 700 wide island on a 1920 wide screen starting at x = 1920 gets its left edge at 1920 + 1220 /
// 2 = 2530.
QRect AgentIslandPanel::frameFor(const QSize& size, const QRect& screen)
{
    return {screen.left() + (screen.width() - size.width()) / 2, screen.top(), size.width(), size.height()};
}

void AgentIslandPanel::place()
{
    if (!isShown())
        return;
    const QScreen* screen = m_layout.followedScreen();
    if (!screen)
        return;
    m_panel->setFrame(frameFor(m_view->size(), m_layout.geometryOf(screen)));
}

void AgentIslandPanel::show()
{
    if (isShown())
        return;
    // Without a screen there is nowhere to hang the island.
    const QScreen* screen = m_layout.followedScreen();
    if (!screen)
        return;
    m_layout.start();
    // Framed here and not through place(), which returns early while the panel is not yet shown.
    m_panel->setFrame(frameFor(m_view->size(), m_layout.geometryOf(screen)));
    if (m_pointer)
        m_pointer->follow(true);
    m_panel->fadeIn(DSAnimation::cubic({0.25, 0.1}, {0.25, 1.0}, 0.25));
    if (m_ring)
        m_ring->start();
}

void AgentIslandPanel::hide()
{
    // The helpers stop before the isShown() check, so they are switched off even when the panel is
    // already down.
    m_layout.stop();
    if (m_ring)
        m_ring->stop();
    if (m_pointer)
        m_pointer->follow(false);
    if (!isShown())
        return;
    // Clears the hover, the drop highlight and the field's focus, so that they do not hold the
    // island open the next time it is shown.
    m_view->collapse();
    m_panel->fadeOut(DSAnimation::cubic({0.25, 0.1}, {0.25, 1.0}, 0.2));
}

bool AgentIslandPanel::isShown() const
{
    return m_panel->isShown();
}

void AgentIslandPanel::setPointer(PointerPosition* pointer)
{
    // The pointer must not be null, and it has to outlive the face's use of it: the lambda below
    // keeps the bare address and reads the position through it.
    m_pointer = pointer;
    AgentFace& face = m_view->face();
    face.setPointer([pointer] { return FaceRig::onScreen(pointer->position()); });
    face.setPointerReportsMoves(true);
    connect(pointer, &PointerPosition::moved, &face, &AgentFace::pointerMoved);
    // Set while the island is already up, the pointer has missed the call in show() and is started
    // here.
    if (isShown())
        pointer->follow(true);
}

void AgentIslandPanel::setWindowLooks(const WindowLooksFactory& looks)
{
    m_view->face().setWindowLooks(looks ? looks() : nullptr);
}

void AgentIslandPanel::setFocusRing(FocusRingPanel* ring)
{
    // Drops the old ring's connections to this panel, so a replaced ring no longer raises the
    // island. Null leaves the island without a ring.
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
    // The handle is null until the widget has a native window; there is nothing to raise before
    // that.
    QWindow* window = m_panel->panel().windowHandle();
    if (window && m_hints && isShown())
        m_hints->raise(*window);
}

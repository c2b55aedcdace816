#include "Features/AgentIsland/AgentIslandPanel.h"

#include "Features/AgentIsland/FocusRing.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Shared/Panels/AnimatedOverlayPanel.h"

#include <QGuiApplication>
#include <QScreen>

AgentIslandPanel::AgentIslandPanel(VoiceLayerModel& model, AgentIslandView::Actions actions,
                                   const OverlayWindowHints* hints, QObject* parent)
    : QObject(parent), m_model(model), m_panel(std::make_unique<AnimatedOverlayPanel>())
{
    m_panel->panel().setWindowHints(hints);
    m_view = new AgentIslandView(model, std::move(actions));
    m_panel->setContent(m_view);
    connect(m_view, &AgentIslandView::sizeChanged, this, &AgentIslandPanel::place);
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

QRect AgentIslandPanel::frameFor(const QSize& size, const QRect& workArea)
{
    return {workArea.left() + (workArea.width() - size.width()) / 2, workArea.top(), size.width(),
            size.height()};
}

void AgentIslandPanel::place()
{
    if (!isShown())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_panel->setFrame(frameFor(m_view->sizeHint().expandedTo(m_view->size()), screen->availableGeometry()));
}

void AgentIslandPanel::show()
{
    if (isShown())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_view->adjustSize();
    m_panel->setFrame(frameFor(m_view->size(), screen->availableGeometry()));
    m_panel->fadeIn();
    if (m_ring)
        m_ring->start();
}

void AgentIslandPanel::hide()
{
    if (!isShown())
        return;
    m_view->setOpen(false);
    m_panel->fadeOut();
    if (m_ring)
        m_ring->stop();
}

bool AgentIslandPanel::isShown() const
{
    return m_panel->isShown();
}

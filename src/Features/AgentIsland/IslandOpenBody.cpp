/*
 * Builds the open island's widgets once and then only shows, hides and fills them. setState()
 * spreads a new state over the parts, and presses inside them leave as signals. Layouts skip
 * hidden widgets, so the one visible area always sits at the top, with the input bar and the
 * footer below it.
 */
#include "Features/AgentIsland/IslandOpenBody.h"

#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandInputBar.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

IslandOpenBody::IslandOpenBody(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 12);
    column->setSpacing(10);

    m_dropZone = new DropZone(this);
    column->addWidget(m_dropZone);

    m_memoryCard = new IslandSurface(this);
    m_memoryCard->setSurface(IslandStyle::card(), 18);
    m_memoryCard->setBorder(IslandStyle::alpha(Qt::white, 0.05), 1);
    // Less the margins of 12 above and below, the graph has 190 of height.
    m_memoryCard->setFixedHeight(214);
    auto* memoryLayout = new QHBoxLayout(m_memoryCard);
    memoryLayout->setContentsMargins(12, 12, 12, 12);
    m_graph = new MemoryGraphModel({}, m_memoryCard);
    m_graphView = new MemoryGraphView(*m_graph, {}, m_memoryCard);
    memoryLayout->addWidget(m_graphView, 0, Qt::AlignCenter);
    column->addWidget(m_memoryCard);

    m_cards = new QWidget(this);
    m_cards->setFixedHeight(160);
    auto* cards = new QHBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    m_steps = new StepsCard(m_cards);
    m_steps->setFixedWidth(210);
    cards->addWidget(m_steps);
    // The card reports through callbacks, which become this widget's signals.
    m_sessions = new SessionsCard([this](const std::optional<QString>& cwd) { emit goToSession(cwd); },
                                  [this] { emit showAllFlipped(); }, m_cards);
    cards->addWidget(m_sessions, 1);
    column->addWidget(m_cards);

    m_inputBar = new IslandInputBar(this);
    column->addWidget(m_inputBar);
    column->addWidget(buildFooter());
}

QWidget* IslandOpenBody::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_hint = new IslandText(11, QFont::Normal, IslandStyle::muted(), footer);
    // An ignored width hint keeps a long text from widening the island; the label takes what the
    // stop button leaves.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_hint, 1);
    auto* stop = new IslandButton(tr("Остановить агента"), footer);
    stop->setCapsule(26, 12);
    stop->setFontStyle(12, QFont::DemiBold);
    stop->setLook({IslandStyle::alpha(Qt::white, 0.08), IslandStyle::soft()});
    connect(stop, &QAbstractButton::clicked, this, &IslandOpenBody::stopPressed);
    row->addWidget(stop);
    return footer;
}

void IslandOpenBody::setState(const State& state, const std::optional<DSAnimation>& curve)
{
    // Exactly one of the three areas is visible, and a drag wins: with dropHot and memory both
    // true, the drop zone shows alone.
    m_dropZone->setVisible(state.dropHot);
    m_memoryCard->setVisible(!state.dropHot && state.memory);
    m_cards->setVisible(!state.dropHot && !state.memory);
    m_dropZone->setProject(state.project);
    // The parts are filled even while hidden, so a later switch shows current data.
    m_steps->show(state.phase, state.emotion, state.target);
    // Of all the parts, this one alone is given the curve.
    m_sessions->setState(state.sessions, curve);
    m_hint->setText(state.phase == IslandPhase::yourTurn
                        ? tr("Ваш ход — скажите или напишите")
                        : tr("Enter — отправить · файл можно бросить прямо на чёлку"));
}

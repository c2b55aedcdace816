/*
 * Lays out the top row once and afterwards only updates its widgets from a complete state. The
 * exception is the group of session dots, which is torn down and rebuilt when the list of other
 * sessions changes. Clicks on the face and on the memory button leave as signals; the row itself
 * changes nothing on a click.
 */
#include "Features/AgentIsland/IslandTopRow.h"

#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandIndicators.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/IslandWidgets.h"

#include <QHBoxLayout>

IslandTopRow::IslandTopRow(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(32);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(8);
    m_face = new AgentFace(22, false, this);
    m_face->setCursor(Qt::PointingHandCursor);
    m_face->setToolTip(tr("Агент ждёт — нажмите или просто заговорите"));
    connect(m_face, &AgentFace::tapped, this, &IslandTopRow::faceTapped);
    layout->addWidget(m_face);
    // The dot's glow takes 4 of the spacing on either side.
    m_focusDot = new IslandDot(IslandStyle::lavenderLight(), 7, 4, this);
    m_focusDot->setGlow(true);
    layout->addWidget(m_focusDot);
    m_focusLabel = new IslandText(12, QFont::DemiBold, IslandStyle::soft(), this);
    m_focusLabel->setMaximumWidth(260);
    // A fixed policy keeps the label at its text's own width, up to the 260 above; a longer text
    // is cut with an ellipsis.
    m_focusLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layout->addWidget(m_focusLabel);
    layout->addStretch(1);
    m_memoryToggle = new IslandButton({}, this);
    m_memoryToggle->setCircle(22);
    m_memoryToggle->setSymbol(&IslandSymbols::brain, 12);
    connect(m_memoryToggle, &QAbstractButton::clicked, this, &IslandTopRow::memoryToggled);
    layout->addWidget(m_memoryToggle);
    layout->addSpacing(2);
    m_dots = new QWidget(this);
    m_dotsLayout = new QHBoxLayout(m_dots);
    m_dotsLayout->setContentsMargins(0, 0, 6, 0);
    m_dotsLayout->setSpacing(-3);
    layout->addWidget(m_dots);
    m_glyph = new PhaseGlyph({}, this);
    layout->addWidget(m_glyph);
}

void IslandTopRow::setState(const State& state)
{
    m_face->setEmotion(state.emotion);
    m_focusDot->setColor(state.focusDot);
    m_focusLabel->setText(state.focusShort);
    m_focusLabel->setVisible(state.open);
    m_memoryToggle->setVisible(state.open);
    m_memoryToggle->setToolTip(state.memory ? tr("Вернуться к разговору") : tr("Память — заметки Kes"));
    m_memoryToggle->setLook({IslandStyle::alpha(Qt::white, state.memory ? 0.14 : 0.08),
                             state.memory ? IslandStyle::lavenderLight() : IslandStyle::soft()});
    m_dots->setVisible(state.open && !state.others.isEmpty());
    m_glyph->setPhase(state.phase);
    // Runs for a closed island too, so the hidden dots are already current when it opens.
    showSessions(state.others);
}

void IslandTopRow::showSessions(const QList<LiveAgentSession>& others)
{
    // An unchanged list keeps its widgets. The flag lets the first call through even when its list
    // is empty and so equal to the initial one.
    if (m_dotsBuilt && others == m_shownOthers)
        return;
    m_dotsBuilt = true;
    m_shownOthers = others;
    clearLayout(m_dotsLayout);
    // The count label was in the layout just cleared and is about to be deleted, so the pointer
    // must not outlive it.
    m_moreSessions = nullptr;
    for (const LiveAgentSession& session : others.mid(0, 3)) {
        auto* dot = new IslandDot(IslandSessionStatus::color(session), 8, 0, m_dots);
        dot->setRing(IslandStyle::ink(), 1.5);
        m_dotsLayout->addWidget(dot);
    }
    if (others.size() > 3) {
        m_moreSessions = new IslandText(10, QFont::DemiBold, IslandStyle::muted(), m_dots);
        // Five other sessions give three dots and "+2".
        m_moreSessions->setText(QStringLiteral("+%1").arg(others.size() - 3));
        m_dotsLayout->addSpacing(8 + 3);
        m_dotsLayout->addWidget(m_moreSessions);
    }
}

QList<IslandDot*> IslandTopRow::sessionDots() const
{
    // Dots replaced by a rebuild are not found here even before their deferred deletion, because
    // clearLayout takes their parent away at once.
    return m_dots->findChildren<IslandDot*>(Qt::FindDirectChildrenOnly);
}

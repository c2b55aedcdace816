#pragma once

#include "Features/AgentIsland/FaceRig.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QColor>
#include <QList>
#include <QWidget>

class AgentFace;
class IslandButton;
class IslandDot;
class IslandText;
class PhaseGlyph;
class QHBoxLayout;

// The island's top row: the companion's face (a click asks it to listen again), the dot of the
// focused application, and at its right end the phase glyph. While the island is open it also
// shows the application's label, the memory toggle and the dots of up to three other live
// sessions with the count of the rest.
class IslandTopRow : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        FaceEmotion emotion = FaceEmotion::idle;
        QColor focusDot;
        QString focusShort;
        bool open = false;
        bool memory = false;
        QList<LiveAgentSession> others;
        IslandPhase phase = IslandPhase::idle;
    };

    explicit IslandTopRow(QWidget* parent = nullptr);

    void setState(const State& state);

    AgentFace& face() { return *m_face; }
    PhaseGlyph& glyph() { return *m_glyph; }
    IslandText& focusLabel() { return *m_focusLabel; }
    IslandButton& memoryToggle() { return *m_memoryToggle; }
    QList<IslandDot*> sessionDots() const;
    // The count of the other sessions beyond three, none when there are no more.
    IslandText* moreSessions() const { return m_moreSessions; }

signals:
    void faceTapped();
    void memoryToggled();

private:
    void showSessions(const QList<LiveAgentSession>& others);

    AgentFace* m_face = nullptr;
    IslandDot* m_focusDot = nullptr;
    IslandText* m_focusLabel = nullptr;
    IslandButton* m_memoryToggle = nullptr;
    QWidget* m_dots = nullptr;
    QHBoxLayout* m_dotsLayout = nullptr;
    IslandText* m_moreSessions = nullptr;
    PhaseGlyph* m_glyph = nullptr;
    QList<LiveAgentSession> m_shownOthers;
    bool m_dotsBuilt = false;
};

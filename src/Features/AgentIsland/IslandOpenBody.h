#pragma once

#include "Features/AgentIsland/FaceRig.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Shared/Styles/DSAnimation.h"

#include <QWidget>

#include <optional>

class DropZone;
class IslandInputBar;
class IslandSurface;
class IslandText;
class MemoryGraphModel;
class MemoryGraphView;

// What the open island shows under its top row: the drop zone while a file drag is over the island,
// else the memory graph or the cards of the turn's steps and of the live sessions; under them the
// input bar and the footer with its hint and the stop button.
class IslandOpenBody : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        bool dropHot = false;
        bool memory = false;
        // The project the drop zone names: the focused context's key, else the focus label.
        QString project;
        IslandPhase phase = IslandPhase::idle;
        FaceEmotion emotion = FaceEmotion::idle;
        QString target;
        SessionsCard::State sessions;
    };

    explicit IslandOpenBody(QWidget* parent = nullptr);

    // The sessions card's exchange and list cross-fade along the curve, at once without one.
    void setState(const State& state, const std::optional<DSAnimation>& curve);

    DropZone& dropZone() { return *m_dropZone; }
    MemoryGraphModel& graph() { return *m_graph; }
    MemoryGraphView& graphView() { return *m_graphView; }
    StepsCard& stepsCard() { return *m_steps; }
    SessionsCard& sessionsCard() { return *m_sessions; }
    IslandInputBar& inputBar() { return *m_inputBar; }
    IslandText& footerHint() { return *m_hint; }

signals:
    void goToSession(const std::optional<QString>& cwd);
    void showAllFlipped();
    void stopPressed();

private:
    QWidget* buildFooter();

    DropZone* m_dropZone = nullptr;
    IslandSurface* m_memoryCard = nullptr;
    MemoryGraphModel* m_graph = nullptr;
    MemoryGraphView* m_graphView = nullptr;
    QWidget* m_cards = nullptr;
    StepsCard* m_steps = nullptr;
    SessionsCard* m_sessions = nullptr;
    IslandInputBar* m_inputBar = nullptr;
    IslandText* m_hint = nullptr;
};

#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"
#include "Features/AgentIsland/FaceRig.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandWidgets.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Shared/Styles/DSAnimation.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class AgentFace;
class ConversationLog;
class IslandFades;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class SessionRow;

// The left card of the open island: the agent's large face and where the voice turn stands, four
// progress marks and the step's name.
class StepsCard : public IslandSurface
{
    Q_OBJECT

public:
    explicit StepsCard(QWidget* parent = nullptr);

    // "Слушаю команду", "Отправляю", "Читаю ответ среды", "Отвечаю голосом".
    static QStringList steps();
    // −1 with no turn under way, 0…3 the current step, 4 when all are done.
    static int stepIndex(IslandPhase phase);
    // The step's text; `target` names where a request goes ("агенту", "в «key»").
    static QString stepText(int stepIndex, const QString& target);

    void show(IslandPhase phase, FaceEmotion emotion, const QString& target);
    int shownStep() const { return m_step; }
    QString text() const { return m_text->text(); }
    QColor textColor() const { return m_text->color(); }
    AgentFace& face() { return *m_face; }

private:
    class Marks;

    AgentFace* m_face;
    Marks* m_marks;
    IslandText* m_text;
    int m_step = -1;
};

// One session's tab: its status dot, project and turn count, on a lit capsule when current.
class SessionTab : public QAbstractButton
{
    Q_OBJECT

public:
    SessionTab(const LiveAgentSession& session, bool current, int count, QWidget* parent = nullptr);

    bool isCurrent() const { return m_current; }
    int count() const { return m_count; }
    QColor dotColor() const { return m_dot; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_current;
    int m_count;
    QColor m_dot;
};

// The right card: tabs for the first three live sessions, a button for the full list, and below
// them the latest exchange or that full list.
class SessionsCard : public IslandSurface
{
    Q_OBJECT

public:
    struct State
    {
        QList<LiveAgentSession> sessions;
        std::optional<QString> focusKey;
        QList<VoiceLayerTurn> turns;
        QList<VoiceLayerTurn> logTurns;
        bool showAll = false;
    };

    SessionsCard(std::function<void(const std::optional<QString>& cwd)> goToSession,
                 std::function<void()> flipShowAll, QWidget* parent = nullptr);

    // The latest exchange and the full list cross-fade along the curve, at once without one.
    void setState(const State& state, const std::optional<DSAnimation>& curve = std::nullopt);
    // The cross-fade between the exchange and the list.
    IslandFades& fades() { return *m_fades; }

    // How many turns were recorded in the session's project.
    static int turnCount(const LiveAgentSession& session, const QList<VoiceLayerTurn>& turns);
    // "Свернуть" while the list is shown, else "+" and the sessions beyond the tabs; none when the
    // button is not shown.
    static std::optional<QString> moreText(qsizetype sessions, bool showAll);

    QList<SessionTab*> tabs() const { return m_tabs; }
    IslandButton* moreButton() const { return m_more; }
    QList<SessionRow*> rows() const;
    ConversationLog& log() { return *m_log; }
    bool showsList() const;

private:
    void rebuildTabs(const State& state);
    void rebuildList(const State& state);

    std::function<void(const std::optional<QString>&)> m_goToSession;
    std::function<void()> m_flipShowAll;
    QHBoxLayout* m_tabRow;
    QList<SessionTab*> m_tabs;
    IslandButton* m_more = nullptr;
    ConversationLog* m_log;
    QScrollArea* m_scroll;
    IslandFades* m_fades;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    std::optional<State> m_state;
};

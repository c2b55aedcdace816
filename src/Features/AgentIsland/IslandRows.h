#pragma once

#include "Core/Protocols/VoiceLayerTurn.h"
#include "Features/AgentIsland/IslandContext.h"
#include "Features/AgentIsland/IslandWidgets.h"
#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The state of a coding-agent session, the same everywhere in the island, the first match
// winning: waiting for the user ("ждёт вас", light lavender), working ("думает", amber), idle
// ("свободна", dark grey).
namespace IslandSessionStatus {

QString text(const LiveAgentSession& session);
QColor color(const LiveAgentSession& session);
// The colour of a status text: those of waiting and working, the dark grey for any other.
QColor colorOfText(const QString& status);

} // namespace IslandSessionStatus

// The notice about a coding-agent session: "project · title", its text, "Перейти" and a close
// button. The row only calls its actions; the island hides it when the notice goes.
class NoticeRow : public IslandSurface
{
    Q_OBJECT

public:
    NoticeRow(std::function<void()> onGo, std::function<void()> onClose, QWidget* parent = nullptr);

    void setNotice(const AgentNotice& notice);
    // "project · title".
    static QString heading(const AgentNotice& notice);
    QString headingText() const { return m_heading->text(); }
    QString text() const { return m_text->text(); }

private:
    IslandText* m_heading;
    IslandText* m_text;
};

// The confirmation the assistant waits for: the hint how to answer, what it asked (two lines at
// most) and "Отмена".
class ConfirmRow : public IslandSurface
{
    Q_OBJECT

public:
    explicit ConfirmRow(std::function<void()> onCancel, QWidget* parent = nullptr);

    void setConfirm(const AssistantConfirm& confirm);
    QString speech() const { return m_speech->text(); }
    QStringList shownSpeech() const { return m_speech->shownLines(); }

private:
    IslandText* m_speech;
};

// One live session in the sessions card: its dot, project, latest text and status pill; lit when
// it is the focused context's, lighter under the pointer; a click anywhere on it picks it.
class SessionRow : public QAbstractButton
{
    Q_OBJECT

public:
    SessionRow(const LiveAgentSession& session, const QColor& color, const QString& status, bool current,
               QWidget* parent = nullptr);

    // "ждёт вас" lavender, "думает" amber, anything else the dark grey.
    static QColor statusColor(const QString& status);
    bool isCurrent() const { return m_current; }
    bool isHovered() const { return m_hovered; }
    // The opacity of white behind the row: 0.1 current, 0.06 under the pointer, else 0.
    double backgroundOpacity() const;
    QString project() const { return m_project->text(); }
    QString status() const { return m_status->text(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_current;
    bool m_hovered = false;
    IslandText* m_project;
    IslandText* m_status;
};

// The latest exchange of the conversation: at most two speaker-labelled bubbles, the user's "Вы"
// and the agent's "Агент"; turns the service began on its own have no user line.
class ConversationLog : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString who;
        QString text;
        bool mine = false;

        bool operator==(const Row&) const = default;
    };

    explicit ConversationLog(QWidget* parent = nullptr);

    void setTurns(const QList<VoiceLayerTurn>& turns);
    // The last two lines of the turns.
    static QList<Row> rows(const QList<VoiceLayerTurn>& turns);
    // The lines shown, the empty log's hint included.
    QList<Row> shown() const { return m_shown; }

private:
    QWidget* row(const Row& line);

    QVBoxLayout* m_column;
    QList<Row> m_shown;
};

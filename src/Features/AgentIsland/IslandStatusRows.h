#pragma once

#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QWidget>

#include <optional>

class Caret;
class ConfirmRow;
class IslandText;
class NoticeRow;

// The closed island's line while a turn is under way: the phase's text, grey while the request is
// on its way or answered, cut at its start while listening (the newest words stay), and the caret
// after it while listening or speaking.
class IslandActivityRow : public QWidget
{
    Q_OBJECT

public:
    explicit IslandActivityRow(QWidget* parent = nullptr);

    void setActivity(const QString& text, IslandPhase phase);

    IslandText& text() { return *m_text; }
    Caret& caret() { return *m_caret; }

private:
    IslandText* m_text = nullptr;
    Caret* m_caret = nullptr;
};

// The closed island's slot for what waits for the user: the confirmation the assistant asked for,
// else the notice about a coding-agent session.
class IslandNoticeSlot : public QWidget
{
    Q_OBJECT

public:
    explicit IslandNoticeSlot(QWidget* parent = nullptr);

    void setState(const std::optional<AssistantConfirm>& confirm, const std::optional<AgentNotice>& notice);

    NoticeRow& noticeRow() { return *m_noticeRow; }
    ConfirmRow& confirmRow() { return *m_confirmRow; }

signals:
    void cancelConfirm();
    void goToNotice();
    void dismissNotice();

private:
    ConfirmRow* m_confirmRow = nullptr;
    NoticeRow* m_noticeRow = nullptr;
};

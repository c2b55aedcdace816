#pragma once

#include "Services/MeetingStore/SecretaryStore.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class DSLabel;
class LiveAnswerPanel;
class LiveBars;
class LiveTranscriptView;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class RecIconButton;
class RecordingClock;
class RecordingTabButton;
class ScriptedTranscriptView;

// The content of the meeting recording window, one column: the top bar (collapse, share), the
// header (title, start time, clock, sleep status, tabs), the selected tab (notes, live transcript,
// report placeholder) and the footer (the live question and its answer, the consent note, Stop and
// the question field). It follows one store at a time; bind() switches it to another.
class MeetingRecordingView : public QWidget
{
    Q_OBJECT

public:
    enum class Tab
    {
        notes,
        transcript,
        report
    };

    static constexpr int kInset = 60;
    static constexpr std::chrono::milliseconds kFocusDelay{150};
    static constexpr std::chrono::seconds kResumedNoticeFor{10};

    explicit MeetingRecordingView(QWidget* parent = nullptr);

    void bind(SecretaryStore* store);
    SecretaryStore* store() const { return m_store; }

    Tab tab() const { return m_tab; }
    void selectTab(Tab tab);
    QString question() const;
    void sendQuestion(const QString& text);
    // What the header's status row reads now (for the window's tests and the gallery).
    QString clockText() const;
    bool showsClock() const;
    QString recordingErrorText() const;
    QString sleepStatus() const;
    QString startedLabel() const;

private:
    QWidget* buildTopBar();
    QWidget* buildHeader();
    QWidget* buildNotes();
    QWidget* buildReportPlaceholder();
    QWidget* buildFooter();
    QWidget* buildStopButton();
    QWidget* buildQuestionPill();
    void focusNotesSoon();
    void copyLiveShareLink();
    void refreshStatus();
    void refreshClock();
    void refreshAnswer();
    void refreshScript();
    void recordingStarted();

    QPointer<SecretaryStore> m_store;
    QList<QMetaObject::Connection> m_connections;
    Tab m_tab = Tab::notes;
    QLineEdit* m_title = nullptr;
    DSLabel* m_started = nullptr;
    RecordingClock* m_clock = nullptr;
    DSLabel* m_sleepStatus = nullptr;
    DSLabel* m_recordingError = nullptr;
    LiveBars* m_bars = nullptr;
    QList<RecordingTabButton*> m_tabs;
    QStackedWidget* m_content = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QStackedWidget* m_transcripts = nullptr;
    LiveTranscriptView* m_transcript = nullptr;
    ScriptedTranscriptView* m_script = nullptr;
    LiveAnswerPanel* m_answer = nullptr;
    QLineEdit* m_question = nullptr;
    QWidget* m_quickQuestion = nullptr;
    QTimer m_statusTimer;
};

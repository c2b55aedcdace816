#pragma once

#include "Features/Meetings/MeetingPageContext.h"
#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class DSUnderlineTabs;
class MeetingDownloads;
class MeetingTitleBlock;
class MeetingTopBar;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SecretaryStore;

// The page of one meeting: the top bar (MeetingTopBar: back, the newer and the older meeting, share,
// downloads, delete), the title block (MeetingTitleBlock), and a scrolling column with the player card and
// the report, transcript and notes tabs under a tab bar that stays at the top while the column scrolls; the
// chat about the meeting below. It reads its meeting from the store by id on every change. The
// notes are saved 800 ms after the last edit and when the page goes; downloads run in
// MeetingDownloads.
class MeetingDetailView : public QWidget
{
    Q_OBJECT

public:
    enum class Tab
    {
        report,
        transcript,
        notes
    };

    MeetingDetailView(SecretaryStore& store, MeetingPageContext context, QString meetingID,
                      std::function<void()> onClose, std::function<void(QString)> onOpen,
                      QWidget* parent = nullptr);
    ~MeetingDetailView() override;

    static constexpr quint32 kPageBackground = 0xF8F7FC;
    static constexpr int kNotesSaveDelayMs = 800;
    static constexpr int kCopiedMs = 1400;

    QString meetingID() const { return m_meetingID; }
    std::optional<Meeting> meeting() const;
    // The meetings the chevrons step through: those of the same kind (own or shared), newest first.
    QList<Meeting> siblings() const;
    static QList<Meeting> siblingsOf(const QList<Meeting>& meetings, const QString& meetingID);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    bool canCopyTab() const;
    void copyTab();
    bool isCopied() const { return m_copied; }
    QString notesDraft() const { return m_notesDraft; }
    void setNotesDraft(const QString& draft);
    void saveNotes();
    std::optional<MeetingPlayback> media() const { return m_media; }
    bool isExporting() const;
    // The share of the running media export done so far, once it has reported one.
    std::optional<double> exportProgress() const;
    // Stops the running media export; the file is not written and no error is shown.
    void cancelExport();
    std::optional<QString> exportError() const;
    QWidget* tabContent() const { return m_tabContent; }
    QWidget* tabBar() const { return m_tabBar; }
    QMenu* actionsMenu() const;
    QWidget* topBar() const;
    MeetingPlayerHosting* player() const { return m_player.get(); }

    // What a save dialog proposes for the download.
    static QString proposedMediaName(const Meeting& meeting, MeetingPageContext::MediaKind kind);
    static QString proposedDocumentName(const Meeting& meeting, MeetingPageContext::DocumentKind kind);
    void download(const Meeting& meeting, MeetingPageContext::MediaKind kind);
    void downloadDocument(const Meeting& meeting, MeetingPageContext::DocumentKind kind);

signals:
    void exportStateChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onMeetingsChanged();
    void appear(const Meeting& meeting);
    QCoro::Task<> loadMedia();
    void connectDownloads();
    void renderTopBar(const Meeting& meeting);
    void openShareSheet();
    void removeMeeting(const Meeting& meeting);
    void renderTab(const Meeting& meeting, bool animate);
    void renderCopyButton();
    QWidget* buildTabBar(const Meeting& meeting);
    QWidget* buildNotesTab();
    void placeTabBar();
    void seek(qint64 seconds);
    void setCopied(bool copied);
    void scheduleNotesSave();

    QPointer<SecretaryStore> m_store;
    MeetingPageContext m_context;
    QString m_meetingID;
    std::function<void()> m_onClose;
    std::function<void(QString)> m_onOpen;

    Tab m_tab = Tab::report;
    QString m_notesDraft;
    bool m_copied = false;
    std::optional<MeetingPlayback> m_media;
    bool m_appeared = false;
    qint64 m_lastDuration = 0;
    std::unique_ptr<MeetingPlayerHosting> m_player;
    QTimer m_notesSave;

    MeetingDownloads* m_downloads;
    QVBoxLayout* m_pageLayout;
    MeetingTopBar* m_topBar = nullptr;
    MeetingTitleBlock* m_titleBlock = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_columnLayout = nullptr;
    QWidget* m_tabPlaceholder = nullptr;
    QWidget* m_tabBar = nullptr;
    DSUnderlineTabs* m_tabs = nullptr;
    QPushButton* m_copyButton = nullptr;
    QWidget* m_tabContent = nullptr;
    QPlainTextEdit* m_notesEditor = nullptr;
};

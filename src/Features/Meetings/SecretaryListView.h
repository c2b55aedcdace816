#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class ActivitySpinner;
class Clipboard;
class DSButton;
class DSLabel;
class DSSurfaceFrame;
class DSUnderlineTabs;
class MeetingRow;
class PendingUploadsBanner;
class QVBoxLayout;
class RecordButton;
class ReportPreviewCard;
class SecretaryStore;

// The meetings list: the section header with the record button, the tabs of the user's own
// meetings and of those shared with the user, the banner of recordings still waiting to upload,
// the store's error, a loading or empty state, the meetings of the tab grouped by day, and beside
// them the report of the hovered meeting (or the newest one with a report). Every action is a
// store operation or a request to open a meeting.
class SecretaryListView : public QWidget
{
    Q_OBJECT

public:
    enum class Tab
    {
        mine,
        shared
    };

    SecretaryListView(SecretaryStore& store, Clipboard& clipboard, std::function<void(QString)> onOpen,
                      QWidget* parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    std::optional<QString> hoveredID() const { return m_hoveredID; }
    // The hover rule: entering sets the hovered meeting; leaving clears it only while it is still this one.
    void rowHovered(const QString& id, bool hovered);

    QList<MeetingRow*> rows() const;
    QStringList sectionLabels() const;
    RecordButton* recordButton() const { return m_recordButton; }
    PendingUploadsBanner* banner() const { return m_banner; }
    ReportPreviewCard* previewCard() const { return m_card; }
    bool isSpinnerShown() const;
    // The empty text or the error as shown; empty when neither shows.
    QString statusText() const;
    DSUnderlineTabs* tabs() const { return m_tabs; }

private:
    QWidget* buildHeader();
    QWidget* buildContent();
    void rebuildSections();
    void refreshRows();
    void renderStatus();
    void renderPreview();
    MeetingRow* makeRow(const QString& id);

    QPointer<SecretaryStore> m_store;
    QPointer<Clipboard> m_clipboard;
    std::function<void(QString)> m_onOpen;
    Tab m_tab = Tab::mine;
    std::optional<QString> m_hoveredID;
    RecordButton* m_recordButton = nullptr;
    DSUnderlineTabs* m_tabs = nullptr;
    PendingUploadsBanner* m_banner = nullptr;
    DSSurfaceFrame* m_errorStrip = nullptr;
    DSLabel* m_errorText = nullptr;
    DSButton* m_errorRetry = nullptr;
    ActivitySpinner* m_spinner = nullptr;
    DSLabel* m_emptyText = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_sections = nullptr;
    QHash<QString, MeetingRow*> m_rows;
    QVBoxLayout* m_sidebarLayout = nullptr;
    ReportPreviewCard* m_card = nullptr;
};

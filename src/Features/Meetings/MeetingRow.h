#pragma once

#include "Features/Meetings/MeetingRowStatus.h"
#include "Models/Meetings/Meeting.h"
#include "Services/MeetingUpload/MeetingUploadProgress.h"

#include "Shared/Styles/Controls/DSSurfaceFrame.h"

#include <QPointer>

#include <functional>
#include <optional>

class ActivitySpinner;
class Clipboard;
class ElidedTextLabel;
class QAbstractButton;
class QMenu;
class QToolButton;

// One card of the meetings list: the meeting's tile, title and one-line description with its
// state (upload, transcription, report), and a menu to copy its link or report or delete it. A click
// anywhere else opens the meeting. The owner hands in new values; the row reads no store.
class MeetingRow : public DSSurfaceFrame
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> open;
        std::function<void()> createReport;
        std::function<void()> remove;
        std::function<void()> copyLink;
        std::function<void(bool)> hover;
    };

    MeetingRow(Actions actions, Clipboard& clipboard, QWidget* parent = nullptr);

    void setValues(const Meeting& meeting, const std::optional<MeetingUploadProgress>& upload,
                   bool uploadStalled);
    const Meeting& meeting() const { return m_meeting; }
    const MeetingRowStatus& status() const { return m_status; }
    // The texts of the second line as shown, in order (the description first).
    QStringList secondLineTexts() const;
    QAbstractButton* createButton() const;
    QMenu* menu() const { return m_menu; }
    bool isHovered() const { return m_hovered; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QWidget* buildSecondLine();
    void buildMenu();
    void setHovered(bool hovered);

    Actions m_actions;
    QPointer<Clipboard> m_clipboard;
    Meeting m_meeting;
    MeetingRowStatus m_status;
    bool m_hovered = false;
    ElidedTextLabel* m_title;
    ElidedTextLabel* m_meta;
    QWidget* m_activity;
    ElidedTextLabel* m_activityText;
    QWidget* m_stalled;
    QWidget* m_generating;
    QWidget* m_missing;
    QAbstractButton* m_create;
    QWidget* m_videoTail;
    ElidedTextLabel* m_videoText;
    QToolButton* m_menuButton;
    QMenu* m_menu;
    QAction* m_copyLink;
    QAction* m_copyReport;
};

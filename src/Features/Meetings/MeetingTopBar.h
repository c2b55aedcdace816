#pragma once

#include "Models/Meetings/Meeting.h"
#include "Models/Meetings/MeetingPlayback.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DSLabel;
class MeetingDownloads;
class QHBoxLayout;
class QMenu;

// The meeting page's top bar: back to the list, the newer and the older meeting of the same kind,
// the share button, the running download with its share done and a cancel, and the actions menu
// (downloads and delete for an own meeting, who shared it for a shared one). It is built anew for
// every change of what it shows.
class MeetingTopBar : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> close;
        std::function<void(QString)> open;
        // Empty: sharing is unavailable.
        std::function<void()> share;
        std::function<void(const Meeting&)> remove;
    };

    MeetingTopBar(Actions actions, MeetingDownloads& downloads, QWidget* parent = nullptr);

    // `siblings`: the meetings the chevrons step through, newest first.
    void render(const Meeting& meeting, const QList<Meeting>& siblings,
                const std::optional<MeetingPlayback>& media);
    // Shows the running download's share done.
    void updateExportNotice();
    QMenu* actionsMenu() const { return m_menu; }

private:
    void addStepButtons(QHBoxLayout* row, const Meeting& meeting, const QList<Meeting>& siblings);
    void addSeparator(QHBoxLayout* row);
    void addShareButton(QHBoxLayout* row, const Meeting& meeting);
    void addExportNotice(QHBoxLayout* row);
    void addActionsMenu(QHBoxLayout* row, const Meeting& meeting,
                        const std::optional<MeetingPlayback>& media);
    void addDownloads(const Meeting& meeting, const std::optional<MeetingPlayback>& media);

    Actions m_actions;
    MeetingDownloads& m_downloads;
    QPointer<DSLabel> m_exportNotice;
    QMenu* m_menu = nullptr;
};

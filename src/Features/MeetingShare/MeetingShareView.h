#pragma once

#include "Models/Meetings/Meeting.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>

class ActivitySpinner;
class Clipboard;
class DSButton;
class DSSwitch;
class DSTween;
class ElidedTextLabel;
class QGraphicsOpacityEffect;
class QLabel;
class SecretaryStore;
class ShareLinkField;

// The sheet in which the user opens the report of one of their meetings to anyone with its link,
// or closes it again: whether link access is on, a switch that asks the meeting store to create or
// revoke the link, the link with a copy button while it exists, the report copied as plain text,
// and a not yet available choice of a team or a person. It follows the meeting it is handed: link
// access shows as on exactly while the meeting has a link, and nothing is set ahead of the server's
// answer. "Готово" (also Return) hands control back to the presenter, which closes it.
class MeetingShareView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 440;
    // How long the copy button says "Скопировано" after a copy of the link.
    static constexpr std::chrono::milliseconds kCopiedFor{1400};

    MeetingShareView(SecretaryStore& store, Clipboard& clipboard, Meeting meeting,
                     std::function<void()> onDone = {}, QWidget* parent = nullptr);

    // The sheet as the meeting page presents it: handed its meeting anew from the store whenever
    // the store's meetings change, so a new link shows without losing the sheet's own state.
    static MeetingShareView* presented(SecretaryStore& store, Clipboard& clipboard, const Meeting& meeting,
                                       std::function<void()> onDone, QWidget* parent = nullptr);

    void setMeeting(Meeting meeting);
    const Meeting& meeting() const { return m_meeting; }
    bool isOn() const { return m_meeting.shareURL.has_value(); }
    // A change of link access is being sent: the spinner stands in for the switch.
    bool isBusy() const { return m_busy; }
    // From a copy of the link until the first reset after it.
    bool isCopied() const { return m_copied; }

    DSSwitch* accessSwitch() const { return m_switch; }
    ActivitySpinner* spinner() const { return m_spinner; }
    QLabel* explanation() const { return m_explanation; }
    QString badgeSymbol() const { return m_badgeSymbol; }
    QWidget* linkRow() const { return m_linkRow; }
    ShareLinkField* linkField() const { return m_linkField; }
    // The copy button showing now: "Скопировать", or "Скопировано" while copied.
    DSButton* copyButton() const;
    DSButton* reportButton() const { return m_report; }
    DSButton* doneButton() const { return m_done; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTeamPlaceholder();
    QWidget* buildAccessRow();
    QWidget* buildLinkRow();
    QWidget* buildBottomRow();
    void render();
    void renderLinkRow();
    void fitWindow();
    void toggle(bool on);
    void copy(const QString& text);
    static QCoro::Task<> sendAccess(QPointer<SecretaryStore> store, QPointer<MeetingShareView> view, bool on,
                                    QString meetingID);

    QPointer<SecretaryStore> m_store;
    QPointer<Clipboard> m_clipboard;
    Meeting m_meeting;
    std::function<void()> m_onDone;
    bool m_busy = false;
    bool m_copied = false;
    bool m_linkShown = false;
    QString m_badgeSymbol;

    ElidedTextLabel* m_title = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_explanation = nullptr;
    DSSwitch* m_switch = nullptr;
    QWidget* m_spinnerFrame = nullptr;
    ActivitySpinner* m_spinner = nullptr;
    QWidget* m_linkRow = nullptr;
    QGraphicsOpacityEffect* m_linkOpacity = nullptr;
    DSTween* m_linkFade = nullptr;
    ShareLinkField* m_linkField = nullptr;
    DSButton* m_copy = nullptr;
    DSButton* m_copiedButton = nullptr;
    DSButton* m_report = nullptr;
    DSButton* m_done = nullptr;
};

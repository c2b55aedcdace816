#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Clipboard;
class MeetingList;
class SecretaryProviding;

// Share links: a meeting's link turned on or off and copied, and a link someone shared with the
// user, which adds their meeting to the list and asks the screens to open it. Main thread only.
class MeetingShareLinks : public QObject
{
    Q_OBJECT

public:
    // Without a provider nothing changes.
    MeetingShareLinks(std::shared_ptr<SecretaryProviding> provider, MeetingList& list, Clipboard* clipboard,
                      QObject* parent = nullptr);

    QCoro::Task<> setShareLink(bool enabled, QString meetingID);
    // Copies the meeting's link, turning it on first when it has none; false when there is none.
    QCoro::Task<bool> copyShareLink(QString meetingID);
    // Adds the shared meeting of the token, then requests it.
    QCoro::Task<> openSharedLink(QString token);

    std::optional<QString> requestedMeetingID() const { return m_requestedMeetingID; }
    void clearRequestedMeeting();

signals:
    void requestedMeetingIDChanged(const std::optional<QString>& id);
    // A sentence for the user.
    void failed(const QString& message);

private:
    void setRequestedMeetingID(std::optional<QString> id);

    std::shared_ptr<SecretaryProviding> m_provider;
    MeetingList& m_list;
    QPointer<Clipboard> m_clipboard;
    std::optional<QString> m_requestedMeetingID;
};

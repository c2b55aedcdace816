/*
 * Carries out share-link requests through the provider as QCoro coroutines and writes the links
 * they yield into the meeting list. A coroutine can outlive this object, so it holds the provider
 * by its own shared pointer and checks a QPointer to itself after a wait, before it touches a
 * member or emits. Meetings are looked up by id again after a wait, because the list may have
 * changed meanwhile.
 */
#include "Services/MeetingStore/MeetingShareLinks.h"

#include "Core/Base/AssignAndEmit.h"
#include "Platform/Clipboard.h"
#include "Services/MeetingStore/MeetingList.h"
#include "Services/Secretary/SecretaryProviding.h"

MeetingShareLinks::MeetingShareLinks(std::shared_ptr<SecretaryProviding> provider, MeetingList& list,
                                     Clipboard* clipboard, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_list(list), m_clipboard(clipboard)
{}

void MeetingShareLinks::setRequestedMeetingID(std::optional<QString> id)
{
    assignAndEmit(this, m_requestedMeetingID, std::move(id), &MeetingShareLinks::requestedMeetingIDChanged);
}

void MeetingShareLinks::clearRequestedMeeting()
{
    setRequestedMeetingID(std::nullopt);
}

QCoro::Task<> MeetingShareLinks::openSharedLink(QString token)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto added = co_await provider->addShared(token);
    if (!self) {
        co_return;
    }
    if (!added) {
        emit failed(tr("Ссылка не работает — возможно, автор выключил доступ"));
        co_return;
    }
    const QString id = *added;
    auto list = co_await provider->meetings();
    if (!self) {
        co_return;
    }
    // A failed list fetch is not reported: the old list stays and the meeting is requested all the
    // same. A new list goes in before the request, so whoever reacts to it can look there.
    if (list) {
        m_list.setMeetings(std::move(*list));
    }
    setRequestedMeetingID(id);
}

QCoro::Task<> MeetingShareLinks::setShareLink(bool enabled, QString meetingID)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    auto answer = co_await provider->setShareLink(meetingID, enabled);
    if (!self) {
        co_return;
    }
    if (!answer) {
        emit failed(tr("Не удалось изменить доступ по ссылке"));
        co_return;
    }
    if (std::optional<Meeting> found = m_list.meeting(meetingID)) {
        found->shareURL = *answer;
        m_list.replaceMeeting(*found);
    }
}

QCoro::Task<bool> MeetingShareLinks::copyShareLink(QString meetingID)
{
    if (!m_provider) {
        co_return false;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    std::optional<Meeting> found = m_list.meeting(meetingID);
    // A meeting that is not in the list is treated like one without a link: the server is asked
    // for it.
    std::optional<QString> link = found ? found->shareURL : std::nullopt;
    if (!link) {
        auto answer = co_await provider->setShareLink(meetingID, true);
        if (!self) {
            co_return false;
        }
        // The answer is an optional inside a result: the request can fail, or succeed without a
        // link, and both leave nothing to copy.
        if (!answer || !*answer) {
            emit failed(tr("Не удалось получить ссылку"));
            co_return false;
        }
        link = **answer;
    }
    if (std::optional<Meeting> current = m_list.meeting(meetingID)) {
        current->shareURL = link;
        m_list.replaceMeeting(*current);
    }
    if (m_clipboard) {
        m_clipboard->setText(*link);
    }
    co_return true;
}

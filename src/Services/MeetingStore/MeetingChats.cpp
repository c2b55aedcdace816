/*
 * Keeps the secretary chats and sends their questions to the provider, for saved meetings and for
 * the recording under way. A question is shown and its chat marked busy before the wait; the
 * answer, or an apology when it fails, is appended afterwards and the mark removed. Changes are
 * made on a copy and assigned whole through the setters, which emit the signals. The recording's
 * generation decides whether a live answer still belongs to the chat.
 */
#include "Services/MeetingStore/MeetingChats.h"

#include "Core/Base/AssignAndEmit.h"
#include "Services/MeetingStore/MeetingRecordingControl.h"
#include "Services/MeetingStore/SecretaryStoreLog.h"
#include "Services/Secretary/SecretaryProviding.h"

#include <QPointer>

MeetingChats::MeetingChats(std::shared_ptr<SecretaryProviding> provider,
                           const MeetingRecordingControl& recording, bool isMock, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_recording(recording), m_isMock(isMock)
{
    connect(&recording, &MeetingRecordingControl::started, this, &MeetingChats::recordingStarted);
}

void MeetingChats::recordingStarted()
{
    // A question from the previous recording may still be waiting; resetting the flag lets the new
    // recording be asked at once.
    setLiveAnswering(false);
    if (!m_isMock) {
        setLiveChat({});
    }
}

void MeetingChats::setChats(QHash<QString, QList<ChatMessage>> chats)
{
    assignAndEmit(this, m_chats, std::move(chats), &MeetingChats::chatsChanged);
}

void MeetingChats::setTyping(const QString& key, bool typing)
{
    QSet<QString> typingIn = m_typingIn;
    if (typing) {
        typingIn.insert(key);
    } else {
        typingIn.remove(key);
    }
    assignAndEmit(this, m_typingIn, std::move(typingIn), &MeetingChats::typingInChanged);
}

void MeetingChats::setLiveChat(QList<ChatMessage> chat)
{
    assignAndEmit(this, m_liveChat, std::move(chat), &MeetingChats::liveChatChanged);
}

void MeetingChats::appendLive(const ChatMessage& message)
{
    QList<ChatMessage> chat = m_liveChat;
    chat.append(message);
    setLiveChat(std::move(chat));
}

void MeetingChats::setLiveAnswering(bool answering)
{
    assignAndEmit(this, m_isLiveAnswering, answering, &MeetingChats::isLiveAnsweringChanged);
}

QCoro::Task<> MeetingChats::ask(QString question, std::optional<QString> meetingID)
{
    if (!m_provider) {
        co_return;
    }
    const QString trimmed = question.trimmed();
    // No meeting means the empty key, the chat about all meetings.
    const QString key = meetingID.value_or(QString());
    // The busy mark is per chat, so a waiting answer in one meeting does not block questions in
    // another.
    if (trimmed.isEmpty() || m_typingIn.contains(key)) {
        co_return;
    }
    QPointer self(this);
    // The coroutine's own share keeps the provider alive through the wait, even if this object is
    // destroyed.
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    // Taken before the question is appended, because the provider receives the question
    // separately.
    const QList<ChatMessage> history = m_chats.value(key);
    QHash<QString, QList<ChatMessage>> chats = m_chats;
    chats[key].append(ChatMessage(ChatMessage::Role::user, trimmed));
    setChats(std::move(chats));
    setTyping(key, true);
    const std::optional<QString> noContext;
    auto answer = co_await provider->ask(meetingID, trimmed, history, noContext);
    if (!self) {
        co_return;
    }
    const QString text = answer ? *answer : tr("Не удалось получить ответ. Попробуйте ещё раз.");
    // Copied afresh from the member: other chats may have changed during the wait, and writing
    // back the earlier copy would undo that.
    QHash<QString, QList<ChatMessage>> after = m_chats;
    after[key].append(ChatMessage(ChatMessage::Role::assistant, text));
    setChats(std::move(after));
    setTyping(key, false);
}

void MeetingChats::clearChat(const QString& meetingID)
{
    QHash<QString, QList<ChatMessage>> chats = m_chats;
    chats.insert(meetingID, {});
    setChats(std::move(chats));
}

void MeetingChats::vote(ChatMessage::Vote vote, const QUuid& messageID, const QString& meetingID)
{
    // Without this check, operator[] below would create an empty chat for an unknown meeting.
    if (!m_chats.contains(meetingID)) {
        return;
    }
    QHash<QString, QList<ChatMessage>> chats = m_chats;
    QList<ChatMessage>& chat = chats[meetingID];
    const auto message = std::find_if(chat.begin(), chat.end(), [&messageID](const ChatMessage& candidate) {
        return candidate.id == messageID;
    });
    if (message == chat.end()) {
        return;
    }
    // Voting the same way twice takes the vote back; the other vote replaces it.
    message->vote = message->vote == vote ? std::nullopt : std::optional(vote);
    setChats(std::move(chats));
}

QCoro::Task<> MeetingChats::askDuringRecording(QString question)
{
    const QString trimmed = question.trimmed();
    if (!m_provider || trimmed.isEmpty() || m_isLiveAnswering) {
        co_return;
    }
    QPointer self(this);
    std::shared_ptr<SecretaryProviding> provider = m_provider;
    // Taken before the wait, to tell afterwards whether the same recording is still the current
    // one.
    const Generation::Ticket ticket = m_recording.generation().current();
    const QList<ChatMessage> history = m_liveChat;
    appendLive(ChatMessage(ChatMessage::Role::user, trimmed));
    setLiveAnswering(true);
    const QString context = m_recording.liveContext();
    const std::optional<QString> ref = m_recording.recordingPublicRef();
    // Without a reference there is nothing to ask about yet. The chat answers by itself, the
    // question stays visible, and the flag is released so the user can ask again.
    if (!ref) {
        appendLive(ChatMessage(ChatMessage::Role::assistant,
                               tr("Запись ещё подключается — спросите через пару секунд.")));
        setLiveAnswering(false);
        co_return;
    }
    auto answer = co_await provider->ask(ref, trimmed, history, context);
    if (!self) {
        co_return;
    }
    // An answer that outlived its recording belongs to no chat on screen.
    if (!m_recording.generation().isCurrent(ticket)) {
        // The busy flag is left alone here, because it may already belong to a question in the
        // next recording.
        qCInfo(lcSecretaryStore) << "a live answer came after its recording and was dropped";
        co_return;
    }
    appendLive(ChatMessage(ChatMessage::Role::assistant,
                           answer ? *answer : tr("Не удалось получить ответ. Попробуйте ещё раз.")));
    setLiveAnswering(false);
}

void MeetingChats::clearLiveChat()
{
    setLiveChat({});
}

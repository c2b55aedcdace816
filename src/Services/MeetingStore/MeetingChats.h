#pragma once

#include "Models/Meetings/ChatMessage.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class MeetingRecordingControl;
class SecretaryProviding;

// The conversations with the secretary: one per saved meeting (and one about all meetings, under
// the empty key), with the answers' votes, and the chat beside the recording under way, which asks
// with the live transcript as context and starts empty with every recording. One question per
// chat waits for its answer at a time. Main thread only.
class MeetingChats : public QObject
{
    Q_OBJECT

public:
    // Without a provider nothing is asked.
    MeetingChats(std::shared_ptr<SecretaryProviding> provider, const MeetingRecordingControl& recording,
                 bool isMock, QObject* parent = nullptr);

    QList<ChatMessage> messages(const QString& meetingID) const { return m_chats.value(meetingID); }
    QCoro::Task<> ask(QString question, std::optional<QString> meetingID);
    void clearChat(const QString& meetingID);
    void vote(ChatMessage::Vote vote, const QUuid& messageID, const QString& meetingID);
    QCoro::Task<> askDuringRecording(QString question);
    void clearLiveChat();

    const QHash<QString, QList<ChatMessage>>& chats() const { return m_chats; }
    const QSet<QString>& typingIn() const { return m_typingIn; }
    const QList<ChatMessage>& liveChat() const { return m_liveChat; }
    bool isLiveAnswering() const { return m_isLiveAnswering; }

signals:
    void chatsChanged(const QHash<QString, QList<ChatMessage>>& chats);
    void typingInChanged(const QSet<QString>& typingIn);
    void liveChatChanged(const QList<ChatMessage>& chat);
    void isLiveAnsweringChanged(bool answering);

private:
    void recordingStarted();
    void setChats(QHash<QString, QList<ChatMessage>> chats);
    void setTyping(const QString& key, bool typing);
    void setLiveChat(QList<ChatMessage> chat);
    void appendLive(const ChatMessage& message);
    void setLiveAnswering(bool answering);

    std::shared_ptr<SecretaryProviding> m_provider;
    const MeetingRecordingControl& m_recording;
    const bool m_isMock;
    QHash<QString, QList<ChatMessage>> m_chats;
    QSet<QString> m_typingIn;
    QList<ChatMessage> m_liveChat;
    bool m_isLiveAnswering = false;
};

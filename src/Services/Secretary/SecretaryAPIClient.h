#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Network/RestClient.h"
#include "Services/Secretary/SecretaryEnvelope.h"
#include "Services/Secretary/SecretaryProviding.h"

#include <QJsonObject>
#include <QPointer>

#include <chrono>

class QNetworkAccessManager;

// The client of the server's meeting service ("secretary"). Every request goes through one frame
// (send): the token source is asked once per request (no token: userAuthenticationRequired,
// nothing sent), the path is put after the API base, the bearer token and, with a body, the JSON
// content type are added, a status outside 200..299 becomes an http failure with the short
// message of the body, and a success answer is unwrapped from its envelope. Nothing is retried.
// Server identifiers go into paths percent-encoded as one segment each (SecretaryPaths). The
// hand-over (finishRecording) sends its files by the road every part upload takes
// (SecretaryPartUpload).
//
// The client is a value: copies share the token source and the REST client (HTTP session and API
// base). A client used on another thread than the main one is given a REST client over that
// thread's session. Operations copy the client before their first wait, so a caller may let its
// client go while they run.
class SecretaryAPIClient : public SecretaryProviding
{
public:
    using Method = RestClient::Method;

    static constexpr std::chrono::milliseconds kReportPollInterval{3000};
    static constexpr int kReportPolls = 100;

    SecretaryAPIClient(RestClient rest, AccessTokenProvider getToken);

    // The request frame, for this client's operations and for the upload queue's own records.
    QCoro::Task<Result<SecretaryEnvelope, SecretaryError>> send(Method method, QString path,
                                                                std::optional<QJsonObject> body) const;
    // For answers whose payload nobody reads: any success status succeeds, the body is not read.
    QCoro::Task<Result<void, SecretaryError>> sendWithoutPayload(Method method, QString path,
                                                                 std::optional<QJsonObject> body) const;

    Answer<QList<Meeting>> meetings() override;
    Answer<void> deleteMeeting(QString meetingID) override;
    Answer<Meeting> generateReport(QString meetingID) override;
    Answer<void> setTask(QString meetingID, QString taskID, bool done) override;
    Answer<void> saveNotes(QString meetingID, QString notes) override;
    Answer<Meeting> finishRecording(RecordingDraft draft) override;
    Answer<Meeting> meeting(QString meetingID) override;
    Answer<QString> ask(std::optional<QString> meetingID, QString question, QList<ChatMessage> history,
                        std::optional<QString> liveContext) override;
    Answer<QString> addShared(QString token) override;
    Answer<std::optional<QString>> setShareLink(QString meetingID, bool enabled) override;
    Answer<MeetingPlayback> playback(QString meetingID) override;

    // How long the report poll waits before each read.
    void setReportPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

    const RestClient& rest() const { return m_rest; }
    // A storage or media address the service handed out, judged against this client's API base.
    std::optional<QUrl> storageAddress(const QString& text) const;

    // The "data" of a playback answer: its media parts whose addresses pass StorageAddress
    // against the API base; the others are dropped.
    static Result<MeetingPlayback, RestError> decodePlayback(const QJsonValue& value,
                                                             const QString& apiBaseURL);
    // The "data" of an answer to switching the share link: its "url", none when absent.
    static Result<std::optional<QString>, RestError> decodeShareLink(const QJsonValue& value);

private:
    static QCoro::Task<Result<QByteArray, SecretaryError>> exchange(RestClient rest,
                                                                    AccessTokenProvider getToken,
                                                                    Method method, QString path,
                                                                    std::optional<QJsonObject> body);

    RestClient m_rest;
    AccessTokenProvider m_getToken;
    std::chrono::milliseconds m_pollInterval = kReportPollInterval;
};

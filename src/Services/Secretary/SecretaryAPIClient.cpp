/*
 * Carries out the operations on meetings (listing, reading, reports, questions, sharing, playback
 * and the hand-over of a recording) as coroutines over a REST client. The public methods copy the
 * client into a free coroutine, which builds a path, sends the request and decodes the answer.
 * Requests made here pass through exchange(), which asks for an access token each time and turns
 * failures into SecretaryError. A failed step usually ends its operation with that error; the list
 * of shared meetings and the screen videos are the exceptions.
 */
#include "Services/Secretary/SecretaryAPIClient.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/SuspendAwareClock.h"
#include "Services/Network/JsonReader.h"
#include "Services/Secretary/SecretaryMeetingMapping.h"
#include "Services/Secretary/SecretaryMeetingRecord.h"
#include "Services/Secretary/SecretaryPartUpload.h"
#include "Services/Secretary/SecretaryPaths.h"
#include "Services/Secretary/StorageAddress.h"

#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QPromise>

#include <QCoroFuture>

#include <algorithm>
#include <limits>
#include <memory>

KESTRO_LOGGING_CATEGORY(lcSecretaryAPI, "SecretaryAPI")

namespace {

using Method = RestClient::Method;
using Kind = SecretaryError::Kind;

template <typename T>
using Outcome = Result<T, SecretaryError>;

SecretaryError failed(Kind kind, QString detail = QString())
{
    return SecretaryError::of(kind, std::move(detail));
}

// An identifier that cannot form a path comes back as an error. Callers look at it before sending,
// so no request goes out for it.
Outcome<QString> itemPath(const QString& collection, const QString& identifier,
                          const QString& suffix = QString())
{
    return SecretaryPaths::item(collection, identifier, suffix);
}

// The parameters are taken by value, here and in the coroutines below, because the frame outlives
// the calling expression: a reference to a caller's temporary would dangle after the first
// suspension. The client's copy also has to live until its own send() coroutine has returned,
// which awaiting it here ensures.
QCoro::Task<Outcome<SecretaryMeetingRecord>> readRecord(SecretaryAPIClient client, QString ref)
{
    const auto path = itemPath(SecretaryPaths::recordings(), ref);
    if (!path) {
        co_return makeError(path.error());
    }
    const auto envelope = co_await client.send(Method::get, *path, std::nullopt);
    if (!envelope) {
        co_return makeError(envelope.error());
    }
    co_return envelope->payload<SecretaryMeetingRecord>(SecretaryMeetingRecord::decode);
}

QCoro::Task<Outcome<Meeting>> readMeeting(SecretaryAPIClient client, QString ref)
{
    const auto record = co_await readRecord(std::move(client), std::move(ref));
    if (!record) {
        co_return makeError(record.error());
    }
    co_return SecretaryMeetingMapping::meeting(*record);
}

QCoro::Task<Outcome<QList<QString>>> readList(SecretaryAPIClient client, QString path)
{
    const auto envelope = co_await client.send(Method::get, std::move(path), std::nullopt);
    if (!envelope) {
        co_return makeError(envelope.error());
    }
    co_return envelope->payload<QList<QString>>(SecretaryMeetingRecord::decodeList);
}

// The detail reads of one list: they run at once; the first failure ends the wait, and the
// reads still running finish on their own with nobody reading their results.
struct DetailJoin
{
    // One slot per reference, in the order of the list, whatever order the answers come in.
    QList<std::optional<Meeting>> meetings;
    // The first failure only; later outcomes do not replace it.
    std::optional<SecretaryError> failure;
    // The reads that have not answered yet; a failed read counts down as well.
    qsizetype pending = 0;
    // Finished once, by the first failure or by the last success.
    QPromise<void> settled;
};

// The join is shared, so a read that answers after readAll() has returned still finds it alive.
// The counter and slots have no lock, so the reads of one list must resume on the same thread.
QCoro::Task<> readInto(SecretaryAPIClient client, QString ref, qsizetype index,
                       std::shared_ptr<DetailJoin> join)
{
    auto meeting = co_await readMeeting(std::move(client), std::move(ref));
    --join->pending;
    // The wait has already ended with the first failure, so this result is dropped and the promise
    // is not finished again.
    if (join->failure) {
        co_return;
    }
    if (!meeting) {
        join->failure = meeting.error();
        join->settled.finish();
        co_return;
    }
    join->meetings[index] = std::move(*meeting);
    // With three references that all succeed, the counter goes 3, 2, 1, 0 and the third answer
    // ends the wait. If the second read fails first, the wait ends there and the other two leave
    // at the check above.
    if (join->pending == 0) {
        join->settled.finish();
    }
}

QCoro::Task<Outcome<QList<Meeting>>> readAll(SecretaryAPIClient client, QList<QString> refs)
{
    // Without this return no read would be started, nothing would finish the promise, and the wait
    // below would not end.
    if (refs.isEmpty()) {
        co_return QList<Meeting>();
    }
    auto join = std::make_shared<DetailJoin>();
    join->meetings.resize(refs.size());
    // The full count is set before the first read starts. Counting up inside the loop would let a
    // read that completes without suspending reach zero and end the wait early.
    join->pending = refs.size();
    join->settled.start();
    const QFuture<void> settled = join->settled.future();
    for (qsizetype index = 0; index < refs.size(); ++index) {
        // A QCoro task starts at the call and runs on when the returned object is dropped, so the
        // loop starts the reads without waiting for one another.
        readInto(client, refs.at(index), index, join);
    }
    co_await qCoro(settled).waitForFinished();
    if (join->failure) {
        co_return makeError(*join->failure);
    }
    QList<Meeting> meetings;
    // With no failure the wait ends only at a count of zero, so each slot holds a meeting and can
    // be dereferenced.
    for (auto& meeting : join->meetings) {
        meetings.append(std::move(*meeting));
    }
    co_return meetings;
}

// The user's own list is required: its failure fails the whole operation, and so does the failure
// of a detail read.
QCoro::Task<Outcome<QList<Meeting>>> listMeetings(SecretaryAPIClient client)
{
    const auto own = co_await readList(client, SecretaryPaths::recordings() + QStringLiteral("?limit=100"));
    if (!own) {
        co_return makeError(own.error());
    }
    const auto shared = co_await readList(client, SecretaryPaths::shared());
    QList<QString> merged = *own;
    // A shared list that could not be read counts as empty, so the own meetings still show. With
    // own references a, b and shared references b, c, the merged list is a, b, c: own ones first,
    // and b read once.
    for (const QString& ref : shared.value_or(QList<QString>())) {
        if (!own->contains(ref)) {
            merged.append(ref);
        }
    }
    co_return co_await readAll(std::move(client), std::move(merged));
}

// Takes the path still wrapped in its result, so callers can pass on what itemPath() gave them
// unchecked; a path error is returned from here without a request.
QCoro::Task<Outcome<void>> sendNoPayload(SecretaryAPIClient client, Method method, Outcome<QString> path,
                                         std::optional<QJsonObject> body)
{
    if (!path) {
        co_return makeError(path.error());
    }
    co_return co_await client.sendWithoutPayload(method, *path, std::move(body));
}

// Waits on the clock that counts while the computer sleeps, in slices of at most a second, so a
// wait that spans a suspend ends at most a second after the wake.
QCoro::Task<> waitAcrossSuspend(std::chrono::milliseconds interval)
{
    constexpr qint64 kSliceMs = 1000;
    const qint64 until = SuspendAwareClock::nowMs() + interval.count();
    // An interval of 2500 ms is waited in slices of 1000, 1000 and 500 ms. The clock is read again
    // after each slice, so time spent asleep counts towards the end; an interval of zero or less
    // returns at once.
    for (qint64 now = SuspendAwareClock::nowMs(); now < until; now = SuspendAwareClock::nowMs()) {
        co_await pauseFor(std::chrono::milliseconds(std::min(kSliceMs, until - now)));
    }
}

// Asks the service to process the recording, and to write its report when `report` is true; the
// status it answers.
QCoro::Task<Outcome<QString>> requestProcessing(SecretaryAPIClient client, QString ref, bool report)
{
    const auto path = itemPath(SecretaryPaths::processor(), ref, QStringLiteral("/process"));
    if (!path) {
        co_return makeError(path.error());
    }
    QJsonObject body{{QStringLiteral("report"), report}};
    const auto queued = co_await client.send(Method::post, *path, std::move(body));
    if (!queued) {
        co_return makeError(queued.error());
    }
    co_return queued->payload<QString>(
        [](const QJsonValue& v) { return JsonReader::requiredText(v, "status"); });
}

// Asks for the report, then reads the record at intervals until it is completed or failed. Another
// status just leads to the next round.
QCoro::Task<Outcome<Meeting>> pollReport(SecretaryAPIClient client, QString ref,
                                         std::chrono::milliseconds interval)
{
    const auto status = co_await requestProcessing(client, ref, true);
    if (!status) {
        co_return makeError(status.error());
    }
    for (int poll = 0; poll < SecretaryAPIClient::kReportPolls; ++poll) {
        // The wait comes before the read, so the first look at the record happens one interval
        // after the request was accepted.
        co_await waitAcrossSuspend(interval);
        const auto record = co_await readRecord(client, ref);
        // One failed read ends the polling with its error; it is not tried again in the next
        // round.
        if (!record) {
            co_return makeError(record.error());
        }
        if (record->status == QLatin1String("completed")) {
            co_return SecretaryMeetingMapping::meeting(*record);
        }
        // Here the request itself succeeded but the processing did not, so the error carries the
        // message stored in the record.
        if (record->status == QLatin1String("failed")) {
            co_return makeError(SecretaryError(SecretaryFailure::processingFailed(record->errorMessage)));
        }
    }
    // Running out of polls is not an error: the caller gets the meeting as it stands then,
    // possibly without a finished report.
    co_return co_await readMeeting(std::move(client), std::move(ref));
}

QJsonObject askBody(const QString& question, const QList<ChatMessage>& history,
                    const std::optional<QString>& liveContext)
{
    QJsonArray messages;
    for (const ChatMessage& message : history) {
        // A role other than user is sent as "assistant". The messages keep the order of the
        // history.
        const QString role =
            message.role == ChatMessage::Role::user ? QStringLiteral("user") : QStringLiteral("assistant");
        messages.append(QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("text"), message.text}});
    }
    QJsonObject body{{QStringLiteral("question"), question}, {QStringLiteral("history"), messages}};
    // The key is left out when there is no live context; an empty text that was given is still
    // sent.
    if (liveContext) {
        body.insert(QStringLiteral("live_context"), *liveContext);
    }
    return body;
}

QCoro::Task<Outcome<QString>> askQuestion(SecretaryAPIClient client, std::optional<QString> ref,
                                          QJsonObject body)
{
    // Without a reference the question goes to the collection's own "/ask" path rather than to one
    // meeting's. Both branches must have the same result type, so the plain path is wrapped as
    // well.
    const auto path = ref ? itemPath(SecretaryPaths::processor(), *ref, QStringLiteral("/ask"))
                          : Outcome<QString>(SecretaryPaths::processor() + QStringLiteral("/ask"));
    if (!path) {
        co_return makeError(path.error());
    }
    const auto answer = co_await client.send(Method::post, *path, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return answer->payload<QString>(
        [](const QJsonValue& v) { return JsonReader::requiredText(v, "answer"); });
}

QCoro::Task<Outcome<QString>> addSharedMeeting(SecretaryAPIClient client, QString token)
{
    const auto path = itemPath(SecretaryPaths::shared(), token);
    if (!path) {
        co_return makeError(path.error());
    }
    const auto answer = co_await client.send(Method::post, *path, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return answer->payload<QString>(
        [](const QJsonValue& v) { return JsonReader::requiredText(v, "public_ref"); });
}

} // namespace

Result<std::optional<QString>, RestError> SecretaryAPIClient::decodeShareLink(const QJsonValue& value)
{
    return JsonReader::optionalText(value, QStringLiteral("url"));
}

namespace {

QCoro::Task<Outcome<std::optional<QString>>> switchShareLink(SecretaryAPIClient client, QString ref,
                                                             bool enabled)
{
    const auto path = itemPath(SecretaryPaths::recordings(), ref, QStringLiteral("/share-link"));
    if (!path) {
        co_return makeError(path.error());
    }
    // The link is switched on and off at the same path; the method alone tells the two apart, and
    // both answers are decoded alike.
    const auto answer = co_await client.send(enabled ? Method::post : Method::remove, *path, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return answer->payload<std::optional<QString>>(SecretaryAPIClient::decodeShareLink);
}

struct MediaPart
{
    QString url;
    std::optional<double> startSeconds;
};

Result<MediaPart, RestError> mediaPart(const QJsonObject& object)
{
    JsonReader reader(object);
    // The reads give plain values with no check in between; judged() looks at the reader at the
    // end and decides whether the part or an error is returned.
    MediaPart part{reader.string(QStringLiteral("url")),
                   reader.optionalNumber(QStringLiteral("start_seconds"))};
    return JsonReader::judged(reader, std::move(part));
}

// Media addresses that are not https (or plain http to the local test server) are dropped like
// addresses that do not parse.
} // namespace

// The result can hold fewer entries than the answer listed, or none at all, because an address
// that StorageAddress does not accept is skipped without failing the decoding. The API's base
// address is needed for that judgement.
Result<MeetingPlayback, RestError> SecretaryAPIClient::decodePlayback(const QJsonValue& value,
                                                                      const QString& apiBaseURL)
{
    const auto object = JsonReader::dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    const QList<MediaPart> audio = reader.list<MediaPart>(QStringLiteral("audio"), mediaPart);
    const QList<MediaPart> video = reader.list<MediaPart>(QStringLiteral("video"), mediaPart);
    MeetingPlayback playback;
    for (const MediaPart& part : audio) {
        if (const auto url = StorageAddress::parse(part.url, apiBaseURL)) {
            playback.audio.append(*url);
        }
    }
    for (const MediaPart& part : video) {
        if (const auto url = StorageAddress::parse(part.url, apiBaseURL)) {
            // A video without a start time is placed at 0 seconds. Audio parts keep only their
            // address, so their position in the list is all that orders them.
            playback.videos.append({*url, part.startSeconds.value_or(0)});
        }
    }
    return JsonReader::judged(reader, std::move(playback));
}

namespace {

QCoro::Task<Outcome<MeetingPlayback>> readPlayback(SecretaryAPIClient client, QString ref)
{
    const auto path = itemPath(SecretaryPaths::recordings(), ref, QStringLiteral("/audio"));
    if (!path) {
        co_return makeError(path.error());
    }
    const auto answer = co_await client.send(Method::get, *path, std::nullopt);
    if (!answer) {
        co_return makeError(answer.error());
    }
    // The payload decoder takes only the JSON value, so the base address is captured, by value, to
    // reach decodePlayback().
    co_return answer->payload<MeetingPlayback>([base = client.rest().baseURL()](const QJsonValue& value) {
        return SecretaryAPIClient::decodePlayback(value, base);
    });
}

// ---- Recording hand-over -----------------------------------------------------------------

// One file of the hand-over up the part road, from scratch: the server's index of its part.
QCoro::Task<Outcome<qint64>> sendPart(SecretaryAPIClient client, QString ref, QString kind, QString path,
                                      std::optional<qint64> partIndex, std::optional<double> startOffset)
{
    SecretaryPartUpload::File file{std::move(kind), std::move(path), partIndex, startOffset};
    // Progress is not recorded, and the upload below begins with a fresh state, so calling this
    // again for the same file does not resume an earlier attempt.
    SecretaryPartUpload::Step onStep = [](const SecretaryPartUpload::State&) {};
    const auto sent =
        co_await SecretaryPartUpload::upload(std::move(client), std::move(ref), std::move(file),
                                             SecretaryPartUpload::State(), std::move(onStep), {});
    if (!sent) {
        co_return makeError(sent.error());
    }
    // An upload that succeeds without an index from the server counts as part 0, and handOver()
    // then uses that index for the files that belong to the same part.
    co_return sent->serverIndex.value_or(0);
}

// The screen videos go up after the hand-over returns, one after another, each failure logged
// and passed over. The job holds its own copies and outlives its caller.
QCoro::Task<> uploadVideos(SecretaryAPIClient client, QString ref, qint64 audioPart,
                           QList<RecordingDraft::VideoFile> videos)
{
    for (qsizetype position = 0; position < videos.size(); ++position) {
        const RecordingDraft::VideoFile video = videos.at(position);
        // Only the first video is tied to the part of the audio. With three videos and audio part
        // 4, the indexes passed are 4, none and none.
        const std::optional<qint64> partIndex = position == 0 ? std::optional(audioPart) : std::nullopt;
        const auto sent =
            co_await sendPart(client, ref, QStringLiteral("video"), video.url, partIndex, video.startOffset);
        if (!sent) {
            qCCritical(lcSecretaryAPI).noquote()
                << "video upload failed" << QFileInfo(video.url).fileName() + ':'
                << sent.error().description();
        }
    }
}

QCoro::Task<Outcome<QString>> createMeeting(SecretaryAPIClient client, QString title)
{
    QJsonObject body;
    // An empty title is left out rather than sent as blank text; the body is then an empty object.
    if (!title.isEmpty()) {
        body.insert(QStringLiteral("title"), title);
    }
    const auto answer = co_await client.send(Method::post, SecretaryPaths::processor(), std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return answer->payload<QString>(
        [](const QJsonValue& v) { return JsonReader::requiredText(v, "public_ref"); });
}

// The order of the steps matters: the reference is needed for each later request, the audio's
// index for the separate tracks, and the sound files go up before processing is requested. A
// failure returns at once and leaves on the server what the earlier steps have put there.
QCoro::Task<Outcome<Meeting>> handOver(SecretaryAPIClient client, RecordingDraft draft)
{
    // Checked before the first request, so a draft without audio does not leave an empty meeting
    // behind.
    if (!draft.audioFile) {
        co_return makeError(SecretaryError(SecretaryFailure::notAvailableYet()));
    }
    QString ref;
    // A draft that already has a reference goes on with that meeting; creating one here would make
    // a second meeting for the same recording.
    if (draft.publicRef) {
        ref = *draft.publicRef;
    } else {
        const auto created = co_await createMeeting(client, draft.title);
        if (!created) {
            co_return makeError(created.error());
        }
        ref = *created;
    }
    // The notes are sent even when they are empty, the title only when there is one.
    QJsonObject patch{{QStringLiteral("notes"), draft.notes}};
    if (!draft.title.isEmpty()) {
        patch.insert(QStringLiteral("title"), draft.title);
    }
    const auto saved = co_await sendNoPayload(client, Method::patch,
                                              itemPath(SecretaryPaths::recordings(), ref), std::move(patch));
    if (!saved) {
        co_return makeError(saved.error());
    }
    const auto audioPart =
        co_await sendPart(client, ref, QStringLiteral("audio"), *draft.audioFile, std::nullopt, std::nullopt);
    if (!audioPart) {
        co_return makeError(audioPart.error());
    }
    // The separate tracks go up only as a pair, both under the index of the mixed audio. If just
    // one of them exists it is passed over, and the hand-over continues with the audio alone.
    if (draft.micFile && draft.systemFile) {
        const auto mic =
            co_await sendPart(client, ref, QStringLiteral("mic"), *draft.micFile, *audioPart, std::nullopt);
        if (!mic) {
            co_return makeError(mic.error());
        }
        const auto system = co_await sendPart(client, ref, QStringLiteral("system"), *draft.systemFile,
                                              *audioPart, std::nullopt);
        if (!system) {
            co_return makeError(system.error());
        }
    }
    // No report is asked for here; generateReport() does that. Only the success of the request
    // matters, as the status it returns is not used.
    const auto status = co_await requestProcessing(client, ref, false);
    if (!status) {
        co_return makeError(status.error());
    }
    if (!draft.videoFiles.isEmpty()) {
        // Started without being awaited, and only once processing has been accepted, so a
        // hand-over that failed earlier uploads no video. The uploads continue even if the read
        // below fails.
        uploadVideos(client, ref, *audioPart, draft.videoFiles);
    }
    co_return co_await readMeeting(std::move(client), std::move(ref));
}

} // namespace

SecretaryAPIClient::SecretaryAPIClient(RestClient rest, AccessTokenProvider getToken)
    : m_rest(std::move(rest)), m_getToken(std::move(getToken))
{}

// Applies the same rule as decodePlayback(), with this client's base address; an address that is
// not accepted gives an empty optional.
std::optional<QUrl> SecretaryAPIClient::storageAddress(const QString& text) const
{
    return StorageAddress::parse(text, m_rest.baseURL());
}

QCoro::Task<Result<SecretaryEnvelope, SecretaryError>>
SecretaryAPIClient::send(Method method, QString path, std::optional<QJsonObject> body) const
{
    const auto answer = co_await exchange(m_rest, m_getToken, method, std::move(path), std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    // An answer that arrived can still fail here, when its bytes do not read as an envelope.
    co_return SecretaryEnvelope::read(*answer);
}

QCoro::Task<Result<void, SecretaryError>>
SecretaryAPIClient::sendWithoutPayload(Method method, QString path, std::optional<QJsonObject> body) const
{
    // The body of a successful answer is not looked at, so a request whose answer is empty still
    // succeeds.
    const auto answer = co_await exchange(m_rest, m_getToken, method, std::move(path), std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    co_return Result<void, SecretaryError>();
}

// Static, with its parameters by value: once started it reads nothing from the client object,
// which therefore need not outlive the request.
QCoro::Task<Result<QByteArray, SecretaryError>> SecretaryAPIClient::exchange(RestClient rest,
                                                                             AccessTokenProvider getToken,
                                                                             Method method, QString path,
                                                                             std::optional<QJsonObject> body)
{
    // The token is asked for at each request, not kept, so a long operation such as polling picks
    // up a renewed one. Without a token nothing is sent.
    const std::optional<QString> token = co_await getToken();
    if (!token) {
        co_return makeError(failed(Kind::userAuthenticationRequired));
    }
    QString address = rest.collectionAddress(path);
    auto answer = co_await rest.send(method, std::move(address), std::move(body), *token);
    if (answer) {
        co_return *answer;
    }
    const RestError& error = answer.error();
    // When the server answered with an error status, the status and the error text from its body
    // are kept for the caller. Failures of another kind have no such body and are mapped from the
    // REST error alone.
    if (error.kind == RestError::Kind::httpError) {
        co_return makeError(SecretaryError(
            SecretaryFailure::http(error.status, SecretaryEnvelope::errorText(error.bodyText.toUtf8()))));
    }
    co_return makeError(SecretaryError::fromRest(error));
}

SecretaryProviding::Answer<QList<Meeting>> SecretaryAPIClient::meetings()
{
    // The coroutine receives a copy of the client, as in the methods below, so the returned task
    // does not depend on this object staying alive.
    return listMeetings(*this);
}

SecretaryProviding::Answer<void> SecretaryAPIClient::deleteMeeting(QString meetingID)
{
    return sendNoPayload(*this, Method::remove, itemPath(SecretaryPaths::recordings(), meetingID),
                         std::nullopt);
}

SecretaryProviding::Answer<Meeting> SecretaryAPIClient::generateReport(QString meetingID)
{
    return pollReport(*this, std::move(meetingID), m_pollInterval);
}

SecretaryProviding::Answer<void> SecretaryAPIClient::setTask(QString meetingID, QString taskID, bool done)
{
    // The task's identifier is made into a path segment before it is joined to the suffix. If that
    // fails, the error takes the place of the path, and sendNoPayload() returns it without a
    // request.
    const auto task = SecretaryPaths::segment(taskID);
    auto path =
        task ? itemPath(SecretaryPaths::recordings(), meetingID, QStringLiteral("/action-items/") + *task)
             : Outcome<QString>(makeError(task.error()));
    return sendNoPayload(*this, Method::patch, std::move(path),
                         QJsonObject{{QStringLiteral("is_done"), done}});
}

SecretaryProviding::Answer<void> SecretaryAPIClient::saveNotes(QString meetingID, QString notes)
{
    // Only the notes are in the body, unlike the hand-over's patch, which can carry a title as
    // well.
    return sendNoPayload(*this, Method::patch, itemPath(SecretaryPaths::recordings(), meetingID),
                         QJsonObject{{QStringLiteral("notes"), notes}});
}

SecretaryProviding::Answer<Meeting> SecretaryAPIClient::finishRecording(RecordingDraft draft)
{
    return handOver(*this, std::move(draft));
}

SecretaryProviding::Answer<Meeting> SecretaryAPIClient::meeting(QString meetingID)
{
    return readMeeting(*this, std::move(meetingID));
}

SecretaryProviding::Answer<QString> SecretaryAPIClient::ask(std::optional<QString> meetingID,
                                                            QString question, QList<ChatMessage> history,
                                                            std::optional<QString> liveContext)
{
    // The body is built before the coroutine starts, so the question and history are already JSON
    // and need not be kept while the request runs.
    return askQuestion(*this, std::move(meetingID), askBody(question, history, liveContext));
}

SecretaryProviding::Answer<QString> SecretaryAPIClient::addShared(QString token)
{
    return addSharedMeeting(*this, std::move(token));
}

SecretaryProviding::Answer<std::optional<QString>> SecretaryAPIClient::setShareLink(QString meetingID,
                                                                                    bool enabled)
{
    return switchShareLink(*this, std::move(meetingID), enabled);
}

SecretaryProviding::Answer<MeetingPlayback> SecretaryAPIClient::playback(QString meetingID)
{
    return readPlayback(*this, std::move(meetingID));
}

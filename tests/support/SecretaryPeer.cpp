/*
 * Plays a meeting service and its upload storage in memory. A request enters through handle(),
 * which gives scripted failures the first say; only then does route() choose a handler by path and
 * touch the stored state. An upload runs through registerPart(), store() and completePart(), which
 * share m_parts, and the signature in a storage address ties it to one piece of one part. Meeting
 * records live in m_meetings, while m_own and m_shared hold the references the listings are built
 * from. A processing request only queues statuses, and later reads of the meeting consume them.
 */
#include "SecretaryPeer.h"

#include "PeerResponses.h"
#include "TestServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QUrl>

namespace {

const QString kRecordings = QStringLiteral("/api/capture/recordings");
const QString kShared = QStringLiteral("/api/capture/shared");
const QString kProcessor = QStringLiteral("/api/recording-processor/meetings");

// An API error travels with HTTP 200, so a client has to look into the body to notice it;
// rejected() below reports through the HTTP status instead.
ScriptedResponse apiError(const QString& code, const QString& message)
{
    return ScriptedResponse::json(
        200, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                               {QStringLiteral("message"), message}}}});
}

ScriptedResponse rejected(int status, const QString& detail)
{
    return ScriptedResponse::json(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

ScriptedResponse notFound()
{
    return rejected(404, QStringLiteral("not found"));
}

// The path's segments after the prefix, each percent-decoded.
QStringList segmentsAfter(const QString& path, const QString& prefix)
{
    // The split comes before the decoding, so an encoded slash stays inside its segment:
    // a%2Fb/audio gives "a/b" and "audio". Empty segments are skipped, so a trailing slash adds
    // none.
    QStringList segments;
    for (const QString& segment : path.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    }
    return segments;
}

} // namespace

std::shared_ptr<SecretaryPeer> SecretaryPeer::install(TestServer& server)
{
    auto peer = std::make_shared<SecretaryPeer>();
    peer->m_server = &server;
    const auto bearer = TestServer::Access::BearerRequired;
    // The handler holds a shared pointer, so the peer lives as long as any copy of the handler
    // does. The peer points back at the server with a plain pointer, which makes no ownership
    // cycle but requires the server to outlive the calls that build addresses.
    auto handler = [peer](const RecordedRequest& request) { return peer->handle(request); };
    for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"}) {
        server.routePrefix(method, QStringLiteral("/api/capture/"), handler, bearer);
        // This prefix has no trailing slash because a POST to exactly this path creates a meeting.
        server.routePrefix(method, kProcessor, handler, bearer);
    }
    // Storage routes are registered without the bearer argument; store() checks the signature in
    // the address instead.
    server.routePrefix("PUT", QLatin1String(kStoragePrefix), handler);
    server.routePrefix("GET", QLatin1String(kStoragePrefix), handler);
    return peer;
}

// Replaces a record already stored under the reference, but appends to the list on each call, so a
// reference should be added once. The order of the calls is the order of the listing.
void SecretaryPeer::addMeeting(const QJsonObject& record, bool shared)
{
    const QString ref = record.value(QStringLiteral("public_ref")).toString();
    m_meetings.insert(ref, record);
    (shared ? m_shared : m_own).append(ref);
}

// The reference has to leave both lists as well, since the listings are built from them without a
// look at m_meetings.
void SecretaryPeer::removeMeeting(const QString& ref)
{
    m_meetings.remove(ref);
    m_own.removeAll(ref);
    m_shared.removeAll(ref);
}

void SecretaryPeer::failNext(const QByteArray& method, const QString& pathPattern,
                             const ScriptedResponse& response, int times, int after)
{
    // The pattern is anchored at its start only: one for /api/capture/shared also matches
    // /api/capture/shared/abc unless it ends in $. Alternatives need a group of their own, or the
    // anchor binds just the first.
    m_failures.append(
        {method, QRegularExpression(QStringLiteral("^%1$").arg(pathPattern)), response, times, after});
}

QByteArray SecretaryPeer::storedBytes(const QString& partID) const
{
    QByteArray bytes;
    // The map iterates by ascending piece number, so the order of arrival doesn't matter. After
    // keepDigestsOnly(true) the result is made of hex digests, not of the uploaded bytes.
    for (const QByteArray& piece : m_parts.value(partID).pieces) {
        bytes += piece;
    }
    return bytes;
}

// The earliest entry that matches method and path decides alone; entries behind it neither answer
// nor count this request.
std::optional<ScriptedResponse> SecretaryPeer::scriptedFailure(const RecordedRequest& request)
{
    for (qsizetype i = 0; i < m_failures.size(); ++i) {
        Failure& failure = m_failures[i];
        if (failure.method != request.method || !failure.path.match(request.path).hasMatch()) {
            continue;
        }
        // With after = 2 and times = 1, the first two matching requests are served normally and
        // the third gets the scripted response.
        if (failure.after > 0) {
            --failure.after;
            return std::nullopt;
        }
        // Copied before removeAt(), which destroys the entry that the reference points to.
        const ScriptedResponse response = failure.response;
        if (--failure.times <= 0) {
            m_failures.removeAt(i);
        }
        return response;
    }
    return std::nullopt;
}

ScriptedResponse SecretaryPeer::handle(const RecordedRequest& request)
{
    // The count is compared before it is raised, so ordinal 0 is the first request and the default
    // -1 matches none. A request caught here uses up no times or after of the entries made by
    // failNext().
    if (m_handled++ == m_failingOrdinal) {
        return m_ordinalResponse;
    }
    // A scripted answer skips route(), so the request changes no meeting, part or queued status,
    // even if the response reports success.
    if (auto failure = scriptedFailure(request)) {
        return *failure;
    }
    return route(request);
}

ScriptedResponse SecretaryPeer::route(const RecordedRequest& request)
{
    // Routing works on the encoded path, because segmentsAfter() can keep an encoded slash apart
    // from a separator only before decoding.
    const QString& path = request.encodedPath;
    if (path.startsWith(QLatin1String(kStoragePrefix))) {
        return store(request);
    }
    if (path == kShared && request.method == "GET") {
        QJsonArray rows;
        for (const QString& ref : m_shared) {
            rows.append(QJsonObject{{QStringLiteral("public_ref"), ref}});
        }
        return PeerResponses::data(rows);
    }
    if (path.startsWith(kShared + QLatin1Char('/')) && request.method == "POST") {
        const QStringList segments = segmentsAfter(path, kShared);
        // A missing segment or an unknown token yields an empty reference, and both end in 404.
        const QString ref = m_shareTokens.value(segments.value(0));
        if (segments.size() != 1 || ref.isEmpty()) {
            return notFound();
        }
        // Opening a token again, or one for an own meeting, adds no second entry but gets the same
        // answer.
        if (!m_shared.contains(ref) && !m_own.contains(ref)) {
            m_shared.append(ref);
        }
        return PeerResponses::data(QJsonObject{{QStringLiteral("public_ref"), ref}});
    }
    // The added slash keeps out paths that merely begin with the same letters, such as
    // /api/capture/recordings2.
    if (path == kRecordings || path.startsWith(kRecordings + QLatin1Char('/'))) {
        return recordings(request, segmentsAfter(path, kRecordings));
    }
    if (path == kProcessor || path.startsWith(kProcessor + QLatin1Char('/'))) {
        return processor(request, segmentsAfter(path, kProcessor));
    }
    return notFound();
}

ScriptedResponse SecretaryPeer::recordings(const RecordedRequest& request, const QStringList& segments)
{
    if (segments.isEmpty()) {
        // A missing or non-numeric limit converts to 0, which means the whole list; limit=2 gives
        // the first two references in the order they were added.
        const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
        QJsonArray rows;
        for (const QString& ref : m_own.mid(0, limit > 0 ? limit : m_own.size())) {
            rows.append(QJsonObject{{QStringLiteral("public_ref"), ref}, {QStringLiteral("title"), ref}});
        }
        return PeerResponses::data(rows);
    }
    const QString ref = segments.first();
    if (!m_meetings.contains(ref)) {
        return notFound();
    }
    // A reference into the map, so the edits below change the stored record. It must not be used
    // after removeMeeting(), which erases that record.
    QJsonObject& record = m_meetings[ref];
    const QString tail = segments.mid(1).join(QLatin1Char('/'));
    if (tail.isEmpty() && request.method == "GET") {
        return PeerResponses::data(readMeeting(ref));
    }
    if (tail.isEmpty() && request.method == "DELETE") {
        removeMeeting(ref);
        return ScriptedResponse::raw(204, {}, {});
    }
    if (tail.isEmpty() && request.method == "PATCH") {
        const QJsonObject body = request.jsonObject().value_or(QJsonObject());
        // Merges at the top level only: fields the body leaves out stay, a nested object or array
        // is replaced whole, and a null is stored as null.
        for (auto it = body.begin(); it != body.end(); ++it) {
            record.insert(it.key(), it.value());
        }
        return PeerResponses::data(QJsonObject{{QStringLiteral("public_ref"), ref}});
    }
    if (segments.size() == 3 && segments.at(1) == QLatin1String("action-items") &&
        request.method == "PATCH") {
        // Qt's JSON arrays and objects are values, so the changed item has to be written back into
        // the array and the array back into the record.
        QJsonArray items = record.value(QStringLiteral("action_items")).toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            if (item.value(QStringLiteral("id")).toString() == segments.at(2)) {
                item.insert(QStringLiteral("is_done"),
                            request.jsonObject()->value(QStringLiteral("is_done")));
                items.replace(i, item);
                record.insert(QStringLiteral("action_items"), items);
                return ScriptedResponse::raw(204, {}, {});
            }
        }
        return notFound();
    }
    if (tail == QLatin1String("share-link") && request.method == "DELETE") {
        record.remove(QStringLiteral("share_url"));
        return PeerResponses::data(QJsonObject());
    }
    if (tail == QLatin1String("share-link") && request.method == "POST") {
        // The encoding turns a slash in the reference into %2F, which keeps it one path segment.
        // Another POST gives the same link as long as the base address is the same.
        const QString url = m_server->httpBaseUrl() + QStringLiteral("/s/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(ref));
        record.insert(QStringLiteral("share_url"), url);
        return PeerResponses::data(QJsonObject{{QStringLiteral("url"), url}});
    }
    if (tail == QLatin1String("audio") && request.method == "GET") {
        return PeerResponses::data(playback(ref));
    }
    return notFound();
}

// Moves the meeting one queued status forward on each read. With "processing" and "done" queued,
// the first read answers "processing", the second answers "done" together with the report fields,
// and later reads leave the record as it is.
QJsonObject SecretaryPeer::readMeeting(const QString& ref)
{
    QJsonObject& record = m_meetings[ref];
    // Creates an empty queue for a meeting that was never processed, so one check covers both that
    // case and a queue already used up.
    QStringList& pending = m_pendingStatuses[ref];
    if (pending.isEmpty()) {
        return record;
    }
    record.insert(QStringLiteral("status"), pending.takeFirst());
    // The report is merged in the same read that takes the last status, so no read shows that
    // status without it.
    if (pending.isEmpty()) {
        for (auto field = m_reportAfterProcessing.constBegin(); field != m_reportAfterProcessing.constEnd();
             ++field) {
            record.insert(field.key(), field.value());
        }
    }
    return record;
}

// Lists the complete parts of one meeting. They come in the text order of their IDs, p-10 before
// p-2, rather than in the order of registration.
QJsonObject SecretaryPeer::playback(const QString& ref) const
{
    QJsonArray audio;
    QJsonArray video;
    for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it) {
        if (it->ref != ref || !it->complete) {
            continue;
        }
        // The address of piece 1 stands for the whole part, as fetch() joins all its pieces.
        const QString url = storageUrl(it.key(), 1);
        if (it->kind == QLatin1String("audio")) {
            audio.append(QJsonObject{{QStringLiteral("url"), url}});
        } else if (it->kind == QLatin1String("video")) {
            // The offset comes from the registration body; if that had none, the value is
            // undefined and Qt leaves the key out of the object.
            video.append(QJsonObject{{QStringLiteral("url"), url},
                                     {QStringLiteral("start_seconds"),
                                      it->registration.value(QStringLiteral("start_offset_seconds"))}});
        }
    }
    return QJsonObject{{QStringLiteral("audio"), audio}, {QStringLiteral("video"), video}};
}

ScriptedResponse SecretaryPeer::processor(const RecordedRequest& request, const QStringList& segments)
{
    if (request.method != "POST") {
        return notFound();
    }
    if (segments.isEmpty()) {
        // The counter is raised first, so the first meeting created is m-1.
        const QString ref = QStringLiteral("m-%1").arg(++m_created);
        const QJsonObject body = request.jsonObject().value_or(QJsonObject());
        QJsonObject record{{QStringLiteral("public_ref"), ref},
                           {QStringLiteral("status"), QStringLiteral("awaiting_upload")},
                           {QStringLiteral("created_at"), QStringLiteral("2026-12-17T10:00:00Z")},
                           {QStringLiteral("action_items"), QJsonArray()},
                           {QStringLiteral("speakers"), QJsonArray()},
                           {QStringLiteral("segments"), QJsonArray()}};
        // A meeting created without a title gets no title field at all, rather than an empty one.
        if (body.contains(QStringLiteral("title"))) {
            record.insert(QStringLiteral("title"), body.value(QStringLiteral("title")));
        }
        addMeeting(record);
        return PeerResponses::data(QJsonObject{{QStringLiteral("public_ref"), ref}});
    }
    // Has to come before the lookup below, which would take "ask" for a meeting reference and
    // answer 404.
    if (segments == QStringList{QStringLiteral("ask")}) {
        return PeerResponses::data(
            QJsonObject{{QStringLiteral("answer"), QStringLiteral("Ответ без встречи")}});
    }
    const QString ref = segments.first();
    if (!m_meetings.contains(ref)) {
        return notFound();
    }
    const QString action = segments.value(1);
    if (segments.size() == 2 && action == QLatin1String("process")) {
        // Copies the statuses as set at this moment and replaces what is left of an earlier queue.
        // The record keeps its old status until the next read, even though the answer says
        // "queued".
        m_pendingStatuses.insert(ref, m_statusesAfterProcessing);
        return PeerResponses::data(QJsonObject{{QStringLiteral("status"), QStringLiteral("queued")}});
    }
    if (segments.size() == 2 && action == QLatin1String("ask")) {
        const QString question = request.jsonObject()->value(QStringLiteral("question")).toString();
        return PeerResponses::data(
            QJsonObject{{QStringLiteral("answer"), QStringLiteral("Ответ: ") + question}});
    }
    if (action == QLatin1String("parts")) {
        return parts(request, ref, segments.mid(2));
    }
    return notFound();
}

ScriptedResponse SecretaryPeer::parts(const RecordedRequest& request, const QString& ref,
                                      const QStringList& rest)
{
    if (rest.isEmpty()) {
        return registerPart(request, ref);
    }
    const QString partID = rest.first();
    // A part is reachable only through the meeting it was registered for. Parts dropped by
    // forgetUnfinishedParts() get their 404 here.
    if (!m_parts.contains(partID) || m_parts.value(partID).ref != ref || rest.size() != 2) {
        return notFound();
    }
    if (rest.at(1) == QLatin1String("urls")) {
        return partUrls(request, partID);
    }
    if (rest.at(1) == QLatin1String("complete")) {
        return completePart(request, partID);
    }
    return notFound();
}

ScriptedResponse SecretaryPeer::registerPart(const RecordedRequest& request, const QString& ref)
{
    const auto body = request.jsonObject();
    if (!body || !body->value(QStringLiteral("kind")).isString() ||
        !body->value(QStringLiteral("size_bytes")).isDouble()) {
        return rejected(400, QStringLiteral("invalid part"));
    }
    Part part;
    part.ref = ref;
    part.kind = body->value(QStringLiteral("kind")).toString();
    // The whole body is kept because playback() later reads the video offset from it.
    part.registration = *body;
    part.size = body->value(QStringLiteral("size_bytes")).toInteger();
    // A size equal to the limit is still single: with the defaults, 1024 bytes give 0 and 1025
    // bytes give pieces of 1024. The value is fixed here, so a later setPieceSize() affects new
    // parts only. A piece size of 0 would mark every part as single.
    part.pieceSize = part.size > m_singleLimit ? m_pieceSize : 0;
    const QString partID = QStringLiteral("p-%1").arg(++m_nextPart);
    m_parts.insert(partID, part);
    // Without an index in the body, the part gets the peer's running part number, which counts
    // across all meetings.
    const qint64 partIndex = body->contains(QStringLiteral("part_index"))
                                 ? body->value(QStringLiteral("part_index")).toInteger()
                                 : m_nextPart;
    QJsonObject upload;
    if (part.pieceSize == 0) {
        upload = {{QStringLiteral("mode"), QStringLiteral("single")},
                  {QStringLiteral("url"), storageUrl(partID, 1)}};
    } else {
        QJsonArray urls;
        // Rounds up so that a shorter last piece is counted: 2500 bytes in pieces of 1024 give
        // 3523 / 1024 = 3. completePart() uses the same formula and must stay in step with it.
        const qint64 count = std::max<qint64>(1, (part.size + part.pieceSize - 1) / part.pieceSize);
        for (qint64 n = 1; n <= count; ++n) {
            urls.append(QJsonObject{{QStringLiteral("part_number"), n},
                                    {QStringLiteral("url"), storageUrl(partID, n)}});
        }
        upload = {{QStringLiteral("mode"), QStringLiteral("multipart")},
                  {QStringLiteral("piece_size"), part.pieceSize},
                  {QStringLiteral("urls"), urls}};
    }
    return PeerResponses::data(QJsonObject{{QStringLiteral("part_id"), partID},
                                           {QStringLiteral("part_index"), partIndex},
                                           {QStringLiteral("upload"), upload}});
}

ScriptedResponse SecretaryPeer::partUrls(const RecordedRequest& request, const QString& partID)
{
    // parts() has already checked that the ID exists; for an unknown one, this access would insert
    // an empty part.
    const Part& part = m_parts[partID];
    if (part.complete) {
        return apiError(QStringLiteral("ALREADY_UPLOADED"), QStringLiteral("part is complete"));
    }
    // Single mode ignores the requested numbers and answers one "url" instead of a "urls" list.
    if (part.pieceSize == 0) {
        return PeerResponses::data(QJsonObject{{QStringLiteral("url"), storageUrl(partID, 1)}});
    }
    QJsonArray urls;
    for (const QJsonValue& number : request.jsonObject()->value(QStringLiteral("part_numbers")).toArray()) {
        // With a limit of 2, a request for pieces 3, 4 and 5 gets addresses for 3 and 4, and the
        // client has to ask again for 5. A limit of 0 answers an empty list.
        if (m_piecesPerAnswer >= 0 && urls.size() >= m_piecesPerAnswer) {
            break;
        }
        urls.append(QJsonObject{{QStringLiteral("part_number"), number},
                                {QStringLiteral("url"), storageUrl(partID, number.toInteger())}});
    }
    return PeerResponses::data(QJsonObject{{QStringLiteral("urls"), urls}});
}

// Marks a part complete once its checks pass. A rejected attempt changes nothing, so the client
// can correct the request and send it again.
ScriptedResponse SecretaryPeer::completePart(const RecordedRequest& request, const QString& partID)
{
    Part& part = m_parts[partID];
    if (part.complete) {
        return apiError(QStringLiteral("ALREADY_UPLOADED"), QStringLiteral("part is complete"));
    }
    const QJsonObject body = request.jsonObject().value_or(QJsonObject());
    if (part.pieceSize == 0) {
        // Single mode stores its bytes as piece 1, the number in the address handed out for it. A
        // completion that names pieces is rejected here, even if the bytes have arrived.
        if (body.contains(QStringLiteral("pieces")) || !part.pieces.contains(1)) {
            return rejected(400, QStringLiteral("nothing stored"));
        }
        part.complete = true;
        return PeerResponses::data(QJsonObject{{QStringLiteral("status"), QStringLiteral("complete")}});
    }
    const QJsonArray pieces = body.value(QStringLiteral("pieces")).toArray();
    const qint64 count = std::max<qint64>(1, (part.size + part.pieceSize - 1) / part.pieceSize);
    if (pieces.size() != count) {
        return rejected(400, QStringLiteral("pieces missing"));
    }
    for (qint64 n = 1; n <= count; ++n) {
        const QJsonObject piece = pieces.at(n - 1).toObject();
        // Entry n - 1 of the list must name piece n, so the same pieces in another order fail. The
        // tag is compared with its surrounding quotes, exactly as store() sent it in the ETag
        // header.
        if (piece.value(QStringLiteral("part_number")).toInteger() != n ||
            piece.value(QStringLiteral("etag")).toString().toUtf8() != part.etags.value(n)) {
            return rejected(400, QStringLiteral("piece %1 out of order or unknown").arg(n));
        }
    }
    part.complete = true;
    return PeerResponses::data(QJsonObject{{QStringLiteral("status"), QStringLiteral("complete")}});
}

ScriptedResponse SecretaryPeer::store(const RecordedRequest& request)
{
    const QStringList segments = segmentsAfter(request.encodedPath, QLatin1String(kStoragePrefix));
    const QString partID = segments.value(0);
    const qint64 piece = segments.value(1).toLongLong();
    // The signature covers both part and piece, so the address of piece 1 with its number changed
    // to 2 fails. An unknown part gets the same 403 as a wrong signature, and GET requests pass
    // this check too.
    if (!m_parts.contains(partID) ||
        request.query.queryItemValue(QStringLiteral("sig")) != signature(partID, piece)) {
        return ScriptedResponse::raw(403, "<Error>SignatureDoesNotMatch</Error>", "application/xml");
    }
    if (request.method == "GET") {
        return fetch(partID);
    }
    Part& part = m_parts[partID];
    const QByteArray digest = QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex();
    // Sending a piece again replaces its content and its tag. The tag is computed from the
    // received body in either storage mode, so completion works the same when only digests are
    // kept.
    part.pieces.insert(piece, m_digestsOnly ? digest : request.body);
    const QByteArray etag = '"' + digest + '"';
    part.etags.insert(piece, etag);
    return ScriptedResponse::raw(200, {}, {}).withHeader("ETag", etag);
}

void SecretaryPeer::forgetUnfinishedParts()
{
    // Complete parts stay available for playback. The ID counter is not reset, so a part
    // registered afterwards gets a fresh ID.
    m_parts.removeIf([](QMap<QString, Part>::iterator part) { return !part->complete; });
}

ScriptedResponse SecretaryPeer::fetch(const QString& partID) const
{
    const Part part = m_parts.value(partID);
    // Pieces already received stay hidden until completePart() has accepted the part.
    if (!part.complete) {
        return ScriptedResponse::raw(404, "<Error>NoSuchKey</Error>", "application/xml");
    }
    return ScriptedResponse::raw(200, storedBytes(partID), "application/octet-stream");
}

// Built from the base address, part and piece alone, so asking again for a piece gives the same
// address and nothing in it expires.
QString SecretaryPeer::storageUrl(const QString& partID, qint64 piece) const
{
    return m_server->httpBaseUrl() + QLatin1String(kStoragePrefix) + partID + QLatin1Char('/') +
           QString::number(piece) + QStringLiteral("?sig=") + signature(partID, piece);
}

QString SecretaryPeer::signature(const QString& partID, qint64 piece)
{
    // The colon keeps the two values apart: without it, piece 12 of p-1 and piece 2 of p-11 would
    // both hash "p-112". The first 16 of the 40 hex digits are used, and store() recomputes them
    // to check an address.
    return QString::fromLatin1(
        QCryptographicHash::hash((partID + QLatin1Char(':') + QString::number(piece)).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

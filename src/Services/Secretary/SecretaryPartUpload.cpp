/*
 * Uploads one recorded file to storage as a part of a meeting: it registers the part with the
 * service, PUTs the bytes to the addresses given, and reports completion. The State carries
 * everything between these steps: part ID, piece size, addresses and the tags of stored pieces. It
 * is passed down by reference and handed to the caller through onStep after registration and after
 * each piece, so a later call can go on from there. A set pieceSize leads to sendPieces, an unset
 * one to sendWhole, and both end in complete.
 */
#include "Services/Secretary/SecretaryPartUpload.h"

#include "Services/Network/JsonReader.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Secretary/SecretaryPartPlan.h"
#include "Services/Secretary/SecretaryPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

namespace {

using Method = RestClient::Method;
using Kind = SecretaryError::Kind;
using State = SecretaryPartUpload::State;

template <typename T>
using PartOutcome = Result<T, SecretaryError>;

// The error code that upload treats as success, since the server then already has the part.
const QString kAlreadyUploaded = QStringLiteral("ALREADY_UPLOADED");

SecretaryError partFailure(Kind kind, QString detail = QString())
{
    return SecretaryError::of(kind, std::move(detail));
}

// A transfer that ended without an answer: the local file's trouble, or a network error naming
// the address without its signature.
SecretaryError transferFailure(const StorageFailure& failure)
{
    const Kind kind = failure.kind == StorageFailure::Kind::file ? Kind::file : Kind::network;
    return SecretaryError::of(kind, failure.detail);
}

// One PUT of the file's bytes from `offset` (`length` of them, or the rest) by the client's road.
QCoro::Task<PartOutcome<StorageTransfer::Answer>> put(const SecretaryAPIClient& api, QUrl target,
                                                      StorageTransfer::FileBody body,
                                                      SecretaryPartUpload::Sent onSent)
{
    StorageTransfer* storage = api.rest().storage();
    if (!storage) {
        co_return makeError(partFailure(Kind::network, QStringLiteral("no storage road")));
    }
    StorageTransfer::Progress progress;
    // The total that the transfer reports is dropped, as listeners want only the bytes sent. With
    // no listener, progress stays empty.
    if (onSent) {
        progress = [onSent](qint64 sent, qint64) { onSent(sent); };
    }
    const auto answer = co_await storage->putFile(std::move(target), std::move(body), std::move(progress));
    if (!answer) {
        co_return makeError(transferFailure(answer.error()));
    }
    co_return *answer;
}

// The text is looked up at run time in the context "MeetingUploadQueue". Callers mark it with
// QT_TRANSLATE_NOOP under that same context, and the two must agree or the translation is not
// found.
SecretaryError storageRefused(int status, const char* text)
{
    return SecretaryError(
        SecretaryFailure::http(status, QCoreApplication::translate("MeetingUploadQueue", text)));
}

// Division rounded up, with at least one piece. For pieces of 4 bytes, 10 bytes give 2 + 1 = 3, 8
// bytes give 2, and an empty file gives 1. pieceSize must be above zero, which sendPieces checks
// before calling.
qint64 pieceCount(qint64 size, qint64 pieceSize)
{
    return std::max<qint64>(1, size / pieceSize + (size % pieceSize != 0 ? 1 : 0));
}

// Piece numbers written as decimal text, an optional sign allowed, within 64 bits.
std::optional<qint64> pieceNumber(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(key).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = key.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// Keeps only the path of an address, without host and query. A refused address gives nothing
// rather than an error, because sendWhole and sendPiece fill in the path from the address they
// really use.
std::optional<QString> pathOf(const SecretaryAPIClient& api, const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto url = api.storageAddress(*text);
    return url ? std::optional(url->path()) : std::nullopt;
}

// The other parameters are taken by value and so live in the coroutine's frame across each
// co_await. The state is a reference: the caller must keep it alive until the task ends, as upload
// does by awaiting every step.
QCoro::Task<PartOutcome<void>> registerPart(SecretaryAPIClient api, QString ref,
                                            SecretaryPartUpload::File file, State& state)
{
    const QFileInfo info(file.path);
    QJsonObject body{{QStringLiteral("kind"), file.kind},
                     {QStringLiteral("content_type"), SecretaryPartUpload::contentType(file.kind)},
                     {QStringLiteral("size_bytes"), info.size()},
                     {QStringLiteral("extension"), QStringLiteral(".") + info.suffix()}};
    if (file.partIndex) {
        body.insert(QStringLiteral("part_index"), *file.partIndex);
    }
    if (file.startOffset) {
        body.insert(QStringLiteral("start_offset_seconds"), *file.startOffset);
    }
    const auto path = SecretaryPaths::item(SecretaryPaths::processor(), ref, QStringLiteral("/parts"));
    if (!path) {
        co_return makeError(path.error());
    }
    const auto answer = co_await api.send(Method::post, *path, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    const auto plan = answer->payload<SecretaryPartPlan>(SecretaryPartPlan::decode);
    if (!plan) {
        co_return makeError(plan.error());
    }
    // The state is written only once the whole plan has been decoded, so a failed registration
    // leaves it as it was.
    state.partID = plan->partID;
    state.serverIndex = plan->partIndex;
    // Later steps do not see the mode. sendPart tells the two roads apart by whether pieceSize is
    // set, so it must stay empty for a single upload.
    state.pieceSize = plan->isMultipart() ? plan->pieceSize : std::nullopt;
    state.singleURL = plan->url;
    state.remotePath = pathOf(api, plan->firstAddress());
    co_return PartOutcome<void>();
}

QCoro::Task<PartOutcome<void>> complete(SecretaryAPIClient api, QString ref, QString partID,
                                        QMap<QString, QString> etags)
{
    const auto path = SecretaryPaths::part(ref, partID, QStringLiteral("/complete"));
    if (!path) {
        co_return makeError(path.error());
    }
    QJsonObject body;
    // With no tags the body is an empty object, without a "pieces" member.
    if (!etags.isEmpty()) {
        // Each piece once, in ascending order: storage services join the pieces in that order.
        QMap<qint64, QString> ordered;
        // The keys are text and sort as text, "10" before "2", hence the second map keyed by
        // number. Keys that are not numbers are dropped. If "+2" and "2" both occur, "+2" comes
        // first in text order and its tag is kept.
        for (auto it = etags.cbegin(); it != etags.cend(); ++it) {
            const auto number = pieceNumber(it.key());
            if (number && !ordered.contains(*number)) {
                ordered.insert(*number, it.value());
            }
        }
        QJsonArray pieces;
        for (auto it = ordered.cbegin(); it != ordered.cend(); ++it) {
            pieces.append(
                QJsonObject{{QStringLiteral("part_number"), it.key()}, {QStringLiteral("etag"), it.value()}});
        }
        body.insert(QStringLiteral("pieces"), pieces);
    }
    const auto answer = co_await api.send(Method::post, *path, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    // Only the presence of a status text is required; its value is not looked at.
    const auto status =
        answer->payload<QString>([](const QJsonValue& v) { return JsonReader::requiredText(v, "status"); });
    if (!status) {
        co_return makeError(status.error());
    }
    co_return PartOutcome<void>();
}

QCoro::Task<PartOutcome<QString>> freshSingleURL(SecretaryAPIClient api, QString ref, QString partID)
{
    const auto path = SecretaryPaths::part(ref, partID, QStringLiteral("/urls"));
    if (!path) {
        co_return makeError(path.error());
    }
    // A part sent whole is addressed as piece number 1.
    QJsonObject body{{QStringLiteral("part_numbers"), QJsonArray{1}}};
    const auto answer = co_await api.send(Method::post, *path, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    const auto url = answer->payload<std::optional<QString>>(SecretaryPartPlan::decodeSingle);
    if (!url) {
        co_return makeError(url.error());
    }
    // The outer result says that the answer could be read, the inner optional whether it held an
    // address. Without one there is nowhere to send the file.
    if (!*url) {
        co_return makeError(partFailure(Kind::badServerResponse, QStringLiteral("no storage address")));
    }
    co_return **url;
}

QCoro::Task<PartOutcome<void>> sendWhole(SecretaryAPIClient api, QString ref, SecretaryPartUpload::File file,
                                         State& state, SecretaryPartUpload::Sent onSent)
{
    // An address already in the state is used first; a new one is requested only when there is
    // none.
    if (!state.singleURL) {
        const auto fresh = co_await freshSingleURL(api, ref, *state.partID);
        if (!fresh) {
            co_return makeError(fresh.error());
        }
        state.singleURL = *fresh;
    }
    const auto target = api.storageAddress(*state.singleURL);
    if (!target) {
        co_return makeError(partFailure(Kind::badURL, QStringLiteral("storage address refused")));
    }
    if (!state.remotePath) {
        state.remotePath = target->path();
    }
    // Offset 0 and no length mean the whole file.
    const auto sent = co_await put(
        api, *target, {file.path, SecretaryPartUpload::contentType(file.kind).toUtf8(), 0, std::nullopt},
        std::move(onSent));
    if (!sent) {
        co_return makeError(sent.error());
    }
    // put succeeds whenever storage answered at all, so a refusal arrives here as a status and has
    // to be judged separately.
    if (sent->status != 200) {
        co_return makeError(storageRefused(
            sent->status, QT_TRANSLATE_NOOP("MeetingUploadQueue", "хранилище не приняло файл")));
    }
    co_return co_await complete(std::move(api), std::move(ref), *state.partID, state.etags);
}

// The numbers from 1 to count that have no tag yet, ascending: with count 3 and tags for "1" and
// "3" the result is 2. Keys are compared as QString::number writes them, the form in which
// sendPiece stores them.
QList<qint64> missingPieces(const State& state, qint64 count)
{
    QList<qint64> missing;
    for (qint64 n = 1; n <= count; ++n) {
        if (!state.etags.contains(QString::number(n))) {
            missing.append(n);
        }
    }
    return missing;
}

// One piece sent from its place in the file (never more than the file still holds, whatever
// piece size the server set); its tag is kept in the state.
QCoro::Task<PartOutcome<void>> sendPiece(SecretaryAPIClient api, QString path, SecretaryPartPlan::Piece piece,
                                         qint64 size, State& state, SecretaryPartUpload::Sent onSent)
{
    const qint64 pieceSize = *state.pieceSize;
    const auto target = api.storageAddress(piece.url);
    if (!target) {
        co_return makeError(partFailure(Kind::badURL, QStringLiteral("piece %1").arg(piece.number)));
    }
    if (!state.remotePath) {
        state.remotePath = target->path();
    }
    // Progress counts the whole file, not the piece. With 4-byte pieces and two tags held, this
    // piece starts at 8 and adds its own bytes. The cap keeps the starting point within the file
    // even if the state holds more tags than the file has pieces.
    const qint64 base = std::min(size, qint64(state.etags.size()) * pieceSize);
    auto progress = [onSent, base](qint64 sent) {
        if (onSent) {
            onSent(base + sent);
        }
    };
    // Piece numbers start at 1, so with 4-byte pieces number 3 begins at byte 8.
    const auto sent = co_await put(api, *target, {path, {}, (piece.number - 1) * pieceSize, pieceSize},
                                   std::move(progress));
    if (!sent) {
        co_return makeError(sent.error());
    }
    // The tag is as necessary as the status: complete has to list it, and a piece without one
    // would still count as missing.
    if (sent->status != 200 || !sent->etag) {
        co_return makeError(storageRefused(
            sent->status, QT_TRANSLATE_NOOP("MeetingUploadQueue", "хранилище не приняло кусок видео")));
    }
    state.etags.insert(QString::number(piece.number), QString::fromUtf8(*sent->etag));
    co_return PartOutcome<void>();
}

// A round asks for every missing piece in batches; a piece the answers left out is asked for
// again in the next round, as long as a round makes progress.
QCoro::Task<PartOutcome<void>> sendPieces(SecretaryAPIClient api, QString ref, SecretaryPartUpload::File file,
                                          State& state, SecretaryPartUpload::Step onStep,
                                          SecretaryPartUpload::Sent onSent)
{
    const qint64 pieceSize = *state.pieceSize;
    // Must come before pieceCount, which divides by this value.
    if (pieceSize <= 0) {
        co_return makeError(
            partFailure(Kind::badServerResponse, QStringLiteral("piece size %1").arg(pieceSize)));
    }
    // Opened to find out early whether the file can be read, and to get its size. The pieces
    // themselves are sent by path, not through this handle.
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly)) {
        co_return makeError(partFailure(Kind::file, source.errorString()));
    }
    const qint64 size = source.size();
    const qint64 count = pieceCount(size, pieceSize);
    const auto urlsPath = SecretaryPaths::part(ref, *state.partID, QStringLiteral("/urls"));
    if (!urlsPath) {
        co_return makeError(urlsPath.error());
    }
    for (QList<qint64> missing = missingPieces(state, count); !missing.isEmpty();) {
        const qsizetype before = missing.size();
        // missing stays unchanged during a round while the tags in the state grow, so start keeps
        // pointing at the right batch. mid() shortens the last batch when fewer numbers are left.
        for (qsizetype start = 0; start < missing.size(); start += SecretaryPartUpload::kPiecesPerRequest) {
            const QList<qint64> batch = missing.mid(start, SecretaryPartUpload::kPiecesPerRequest);
            QJsonArray numbers;
            for (const qint64 n : batch) {
                numbers.append(n);
            }
            QJsonObject body{{QStringLiteral("part_numbers"), numbers}};
            const auto answer = co_await api.send(Method::post, *urlsPath, std::move(body));
            if (!answer) {
                co_return makeError(answer.error());
            }
            const auto offered =
                answer->payload<QList<SecretaryPartPlan::Piece>>(SecretaryPartPlan::decodePieces);
            if (!offered) {
                co_return makeError(offered.error());
            }
            for (const SecretaryPartPlan::Piece& piece : *offered) {
                // Takes only numbers asked for in this batch, which also keeps out those beyond
                // the file's end, and skips a number offered twice once its tag is stored.
                if (!batch.contains(piece.number) || state.etags.contains(QString::number(piece.number))) {
                    continue;
                }
                const auto sent = co_await sendPiece(api, file.path, piece, size, state, onSent);
                if (!sent) {
                    co_return makeError(sent.error());
                }
                // Reported after every piece, so that a caller who keeps the state loses at most
                // the piece in flight. Unlike onSent, onStep is called without a test and must be
                // set.
                onStep(state);
            }
        }
        missing = missingPieces(state, count);
        // A full round that brought no new tag would repeat forever. Since the list must shrink
        // each time, the loop is sure to end.
        if (missing.size() == before) {
            co_return makeError(partFailure(
                Kind::badServerResponse,
                QStringLiteral("no storage address for %1 of %2 pieces").arg(missing.size()).arg(count)));
        }
    }
    // Rebuilt from 1 to count so that stray keys in a kept state do not reach the server. Each
    // number has a tag here, because the loop ends only when none is missing.
    QMap<QString, QString> etags;
    for (qint64 n = 1; n <= count; ++n) {
        etags.insert(QString::number(n), state.etags.value(QString::number(n)));
    }
    co_return co_await complete(std::move(api), std::move(ref), *state.partID, std::move(etags));
}

// The bytes of a registered part and its completion.
QCoro::Task<PartOutcome<void>> sendPart(SecretaryAPIClient api, QString ref, SecretaryPartUpload::File file,
                                        State& state, SecretaryPartUpload::Step onStep,
                                        SecretaryPartUpload::Sent onSent)
{
    if (state.pieceSize) {
        co_return co_await sendPieces(std::move(api), std::move(ref), std::move(file), state,
                                      std::move(onStep), std::move(onSent));
    }
    co_return co_await sendWhole(std::move(api), std::move(ref), std::move(file), state, std::move(onSent));
}

} // namespace

QString SecretaryPartUpload::contentType(const QString& kind)
{
    // Every kind other than "video" is sent as audio.
    return kind == QLatin1String("video") ? QStringLiteral("video/mp4") : QStringLiteral("audio/mp4");
}

// Success returns the final state. Failure returns only the error, so the progress made until then
// survives only in what onStep was given.
QCoro::Task<Result<SecretaryPartUpload::State, SecretaryError>>
SecretaryPartUpload::upload(SecretaryAPIClient client, QString ref, File file, State state, Step onStep,
                            SecretaryPartUpload::Sent onSent)
{
    // Checked before registering, so that a missing file does not leave an empty part on the
    // server. The error names the file without its folder.
    if (!QFileInfo::exists(file.path)) {
        co_return makeError(
            partFailure(Kind::file, QStringLiteral("no such file: %1").arg(QFileInfo(file.path).fileName())));
    }
    // A part kept from an earlier run may be gone from the server (lost, or expired unfinished):
    // then the file goes again, whole, as a new part. A part registered in this call is not.
    for (bool mayRegisterAgain = state.partID.has_value();; mayRegisterAgain = false) {
        // A state that already has a part ID skips registration and goes on with the tags it
        // holds.
        if (!state.partID) {
            const auto registered = co_await registerPart(client, ref, file, state);
            if (!registered) {
                co_return makeError(registered.error());
            }
            // Reported before any bytes are sent, so that an interrupted transfer can resume with
            // this part instead of registering another.
            onStep(state);
        }
        const auto sent = co_await sendPart(client, ref, file, state, onStep, onSent);
        if (sent || sent.error().code() == kAlreadyUploaded) {
            co_return state;
        }
        // The flag is false from the second pass on, so the loop runs at most twice.
        if (!mayRegisterAgain || !sent.error().isNotFound()) {
            co_return makeError(sent.error());
        }
        // Everything is cleared, not just the ID: tags of the lost part would make missingPieces
        // skip pieces that the new part does not have.
        state = State{};
    }
}

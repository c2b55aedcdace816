#include "Services/MeetingUpload/MeetingUploadWorker.h"

#include "Core/Base/LogCategory.h"
#include "Services/MeetingUpload/MeetingMediaAdopting.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"
#include "Services/Network/JsonReader.h"
#include "Services/Secretary/StorageTransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

KESTRO_LOGGING_CATEGORY(lcMeetingUpload, "MeetingUpload")

namespace {

using Method = RestClient::Method;
using Kind = SecretaryError::Kind;
using Stage = MeetingUploadProgress::Stage;
using Manifest = MeetingUploadManifest;

template <typename T>
using Outcome = Result<T, SecretaryError>;

constexpr qsizetype kPiecesPerRequest = 20;
const QString kProcessor = QStringLiteral("/api/recording-processor/meetings");
const QString kAlreadyUploaded = QStringLiteral("ALREADY_UPLOADED");

SecretaryError failed(Kind kind, QString detail = QString())
{
    return SecretaryError::of(kind, std::move(detail));
}

// "/api/recording-processor/meetings/<ref><suffix>", the reference encoded as one segment.
Outcome<QString> meetingPath(const QString& ref, const QString& suffix)
{
    const auto segment = SecretaryAPIClient::pathSegment(ref);
    if (!segment) {
        return makeError(segment.error());
    }
    return kProcessor + QLatin1Char('/') + *segment + suffix;
}

Outcome<QString> partPath(const QString& ref, const QString& partID, const QString& action)
{
    const auto part = SecretaryAPIClient::pathSegment(partID);
    if (!part) {
        return makeError(part.error());
    }
    return meetingPath(ref, QStringLiteral("/parts/") + *part + action);
}

// Any JSON value that is there (not null) will do.
Result<bool, RestError> anyValue(const QJsonValue&)
{
    return true;
}

QString textFor(const char* storageRefusal)
{
    return QCoreApplication::translate("MeetingUploadQueue", storageRefusal);
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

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

struct RegisteredPart
{
    QString partID;
    qint64 partIndex = 0;
    QString mode;
    std::optional<QString> url;
    std::optional<qint64> pieceSize;
    QList<QString> pieceUrls;
};

Result<RegisteredPart, RestError> registeredPart(const QJsonValue& value)
{
    const auto object = JsonReader::dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    RegisteredPart part;
    part.partID = reader.string(QStringLiteral("part_id"));
    part.partIndex = reader.int64(QStringLiteral("part_index"));
    JsonReader upload(reader.object(QStringLiteral("upload")));
    if (reader.failed()) {
        return makeError(reader.error());
    }
    part.mode = upload.string(QStringLiteral("mode"));
    part.url = upload.optionalString(QStringLiteral("url"));
    part.pieceSize = upload.optionalInt64(QStringLiteral("piece_size"));
    const auto urls = upload.optionalList<QString>(QStringLiteral("urls"), [](const QJsonObject& piece) {
        JsonReader fields(piece);
        const QString url = fields.string(QStringLiteral("url"));
        return JsonReader::judged(fields, url);
    });
    part.pieceUrls = urls.value_or(QList<QString>());
    return JsonReader::judged(upload, std::move(part));
}

struct OfferedPiece
{
    qint64 number = 0;
    QString url;
};

Result<QList<OfferedPiece>, RestError> offeredPieces(const QJsonValue& value)
{
    const auto object = JsonReader::dataObject(value);
    if (!object) {
        return makeError(object.error());
    }
    JsonReader reader(*object);
    const auto pieces =
        reader.optionalList<OfferedPiece>(QStringLiteral("urls"), [](const QJsonObject& piece) {
            JsonReader fields(piece);
            OfferedPiece offered{fields.int64(QStringLiteral("part_number")),
                                 fields.string(QStringLiteral("url"))};
            return JsonReader::judged(fields, offered);
        });
    return JsonReader::judged(reader, pieces.value_or(QList<OfferedPiece>()));
}

std::optional<QString> pathOf(const SecretaryAPIClient& api, const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const auto url = api.storageAddress(*text);
    return url ? std::optional(url->path()) : std::nullopt;
}

// Sends the finish notice for a reference when the pass ends, however it ends.
class FinishNotice
{
public:
    FinishNotice(QString ref, UploadMeter::Handler handler)
        : m_meter{std::move(ref), Stage::audio, 0, 0, std::move(handler)}
    {}
    ~FinishNotice() { m_meter.finish(); }
    FinishNotice(const FinishNotice&) = delete;
    FinishNotice& operator=(const FinishNotice&) = delete;

private:
    UploadMeter m_meter;
};

// Keeps a folder marked as running for as long as its run lasts.
class RunningMark
{
public:
    RunningMark(QSet<QString>& running, QString key) : m_running(running), m_key(std::move(key))
    {
        m_running.insert(m_key);
    }
    ~RunningMark() { m_running.remove(m_key); }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    QSet<QString>& m_running;
    QString m_key;
};

} // namespace

MeetingUploadWorker::MeetingUploadWorker(QString apiBaseURL, AccessTokenProvider getToken,
                                         UploadMeter::Handler onProgress, MeetingMediaAdopting* adopter)
    : m_apiBaseURL(std::move(apiBaseURL)), m_getToken(std::move(getToken)),
      m_onProgress(std::move(onProgress)), m_adopter(adopter)
{}

SecretaryAPIClient& MeetingUploadWorker::api()
{
    if (!m_api) {
        m_session = new QNetworkAccessManager(this);
        m_api.emplace(RestClient(*m_session, m_apiBaseURL), m_getToken);
    }
    return *m_api;
}

void MeetingUploadWorker::save(const MeetingUploadManifest& manifest, const QString& dir) const
{
    if (!MeetingUploadQueue::save(manifest, dir)) {
        qCWarning(lcMeetingUpload).noquote()
            << "could not save the upload manifest in" << QFileInfo(dir).fileName();
    }
}

QCoro::Task<MeetingUploadWorker::RunResult> MeetingUploadWorker::run(QString dir, bool untilProcessed)
{
    const QString key = QFileInfo(dir).fileName();
    const std::optional<Manifest> manifest = MeetingUploadQueue::load(dir);
    if (m_running.contains(key) || !manifest) {
        const auto current = MeetingUploadQueue::load(dir);
        co_return MeetingUploadRun{current ? current->publicRef : std::nullopt, {}};
    }
    const RunningMark mark(m_running, key);
    auto result = co_await pass(*manifest, dir, untilProcessed);
    if (result || !result.error().isNotFound()) {
        co_return result;
    }
    const Manifest after = MeetingUploadQueue::load(dir).value_or(*manifest);
    if (!after.publicRef || !after.processed) {
        co_return result;
    }
    const QString ref = *after.publicRef;
    if (!co_await isGone(ref)) {
        co_return result;
    }
    QDir(dir).removeRecursively();
    qCInfo(lcMeetingUpload).noquote()
        << QStringLiteral("upload dropped ref=%1 — recording deleted on server").arg(ref);
    co_return MeetingUploadRun();
}

QCoro::Task<bool> MeetingUploadWorker::isGone(QString ref)
{
    const auto path = SecretaryAPIClient::pathSegment(ref);
    if (!path) {
        co_return false;
    }
    const auto answer =
        co_await api().send(Method::get, QStringLiteral("/api/capture/recordings/") + *path, std::nullopt);
    if (!answer) {
        co_return answer.error().isNotFound();
    }
    co_return false;
}

QCoro::Task<MeetingUploadWorker::RunResult> MeetingUploadWorker::pass(MeetingUploadManifest manifest,
                                                                      QString dir, bool untilProcessed)
{
    Manifest m = std::move(manifest);
    if (!QFileInfo(dir).isDir()) {
        qCCritical(lcMeetingUpload).noquote() << "recording folder missing" << QFileInfo(dir).fileName();
        co_return makeError(failed(Kind::missingMedia, QFileInfo(dir).fileName()));
    }
    if (!m.publicRef) {
        QJsonObject body;
        if (!m.title.isEmpty()) {
            body.insert(QStringLiteral("title"), m.title);
        }
        const auto created = co_await api().send(Method::post, kProcessor, std::move(body));
        if (!created) {
            co_return makeError(created.error());
        }
        const auto ref = created->payload<QString>(
            [](const QJsonValue& v) { return JsonReader::requiredText(v, "public_ref"); });
        if (!ref) {
            co_return makeError(ref.error());
        }
        m.publicRef = *ref;
        save(m, dir);
    }
    const QString ref = *m.publicRef;
    if (!m.metaSaved) {
        const auto segment = SecretaryAPIClient::pathSegment(ref);
        if (!segment) {
            co_return makeError(segment.error());
        }
        QJsonObject patch{{QStringLiteral("notes"), m.notes}};
        if (!m.title.isEmpty()) {
            patch.insert(QStringLiteral("title"), m.title);
        }
        const auto saved = co_await api().send(
            Method::patch, QStringLiteral("/api/capture/recordings/") + *segment, std::move(patch));
        if (!saved) {
            co_return makeError(saved.error());
        }
        const auto any = saved->payload<bool>(anyValue);
        if (!any) {
            co_return makeError(any.error());
        }
        m.metaSaved = true;
        save(m, dir);
    }
    const FinishNotice notice(ref, m_onProgress);
    MeetingUploadRun outcome{ref, {}};
    QList<qsizetype> audio;
    for (const QString& kind : {QStringLiteral("audio"), QStringLiteral("mic"), QStringLiteral("system")}) {
        const auto found = std::find_if(m.files.cbegin(), m.files.cend(), [&kind](const Manifest::File& f) {
            return f.kind == kind && !f.done;
        });
        if (found != m.files.cend()) {
            audio.append(found - m.files.cbegin());
        }
    }
    const auto audioSent = co_await stage(m, audio, ref, dir, Stage::audio, outcome.missingTracks);
    if (!audioSent) {
        co_return makeError(audioSent.error());
    }
    if (!m.processed) {
        const auto path = meetingPath(ref, QStringLiteral("/process"));
        if (!path) {
            co_return makeError(path.error());
        }
        QJsonObject body{{QStringLiteral("report"), false}};
        const auto queued = co_await api().send(Method::post, *path, std::move(body));
        const auto status = queued ? queued->payload<QString>([](const QJsonValue& v) {
            return JsonReader::requiredText(v, "status");
        })
                                   : Outcome<QString>(makeError(queued.error()));
        if (!status && status.error().code() != QStringLiteral("BUSY")) {
            co_return makeError(status.error());
        }
        m.processed = true;
        save(m, dir);
    }
    if (untilProcessed) {
        co_return outcome;
    }
    QList<qsizetype> videos;
    for (qsizetype index = 0; index < m.files.size(); ++index) {
        if (m.files.at(index).kind == QLatin1String("video") && !m.files.at(index).done) {
            videos.append(index);
        }
    }
    const auto videoSent = co_await stage(m, videos, ref, dir, Stage::video, outcome.missingTracks);
    if (!videoSent) {
        co_return makeError(videoSent.error());
    }
    if (m.isComplete()) {
        QDir(dir).removeRecursively();
        qCInfo(lcMeetingUpload).noquote()
            << QStringLiteral("upload complete ref=%1 — local files removed").arg(ref);
    }
    co_return outcome;
}

bool MeetingUploadWorker::passOverIfGone(MeetingUploadManifest& m, qsizetype index, const QString& dir,
                                         QList<MeetingTrack>& missing) const
{
    Manifest::File& file = m.files[index];
    const std::optional<MeetingTrack> track = MeetingUploadRun::trackOf(file.kind);
    if (!track || QFileInfo::exists(QDir(dir).filePath(file.name))) {
        return false;
    }
    file.done = true;
    file.missing = true;
    save(m, dir);
    missing.append(*track);
    qCCritical(lcMeetingUpload).noquote() << "missing file" << file.name << "— the upload goes on without it";
    return true;
}

QCoro::Task<Result<void, SecretaryError>>
MeetingUploadWorker::stage(MeetingUploadManifest& m, QList<qsizetype> indices, QString ref, QString dir,
                           MeetingUploadProgress::Stage stage, QList<MeetingTrack>& missing)
{
    indices.removeIf([&](qsizetype index) { return passOverIfGone(m, index, dir, missing); });
    auto sizeOf = [&m, &dir](qsizetype index) {
        return fileSize(QDir(dir).filePath(m.files.at(index).name));
    };
    qint64 total = 0;
    for (const qsizetype index : indices) {
        total += sizeOf(index);
    }
    UploadMeter meter{ref, stage, total, 0, m_onProgress};
    if (!indices.isEmpty()) {
        meter.report(0);
    }
    for (const qsizetype index : indices) {
        const qint64 size = sizeOf(index);
        const auto sent = co_await upload(m, index, ref, dir, meter);
        if (!sent) {
            co_return makeError(sent.error());
        }
        meter.done += size;
    }
    co_return Result<void, SecretaryError>();
}

QCoro::Task<Result<void, SecretaryError>> MeetingUploadWorker::upload(MeetingUploadManifest& m,
                                                                      qsizetype index, QString ref,
                                                                      QString dir, UploadMeter meter)
{
    const QString kind = m.files.at(index).kind;
    const QString name = m.files.at(index).name;
    const QString path = QDir(dir).filePath(name);
    if (!QFileInfo::exists(path)) {
        qCCritical(lcMeetingUpload).noquote() << "missing file" << name << "— kept for a later pass";
        co_return makeError(failed(Kind::missingMedia, name));
    }
    std::optional<QString> singleUrl;
    if (!m.files.at(index).partID) {
        const qsizetype firstVideo =
            std::find_if(m.files.cbegin(), m.files.cend(),
                         [](const Manifest::File& f) { return f.kind == QLatin1String("video"); }) -
            m.files.cbegin();
        const bool sendsFragment = kind != QLatin1String("video") || firstVideo == index;
        QJsonObject body{{QStringLiteral("kind"), kind},
                         {QStringLiteral("content_type"), kind == QLatin1String("video")
                                                              ? QStringLiteral("video/mp4")
                                                              : QStringLiteral("audio/mp4")},
                         {QStringLiteral("size_bytes"), QFileInfo(path).size()},
                         {QStringLiteral("extension"), QStringLiteral(".") + QFileInfo(name).suffix()}};
        if (sendsFragment && m.fragment) {
            body.insert(QStringLiteral("part_index"), *m.fragment);
        }
        if (m.files.at(index).startOffset) {
            body.insert(QStringLiteral("start_offset_seconds"), *m.files.at(index).startOffset);
        }
        const auto partsPath = meetingPath(ref, QStringLiteral("/parts"));
        if (!partsPath) {
            co_return makeError(partsPath.error());
        }
        const auto answer = co_await api().send(Method::post, *partsPath, std::move(body));
        if (!answer) {
            co_return makeError(answer.error());
        }
        const auto part = answer->payload<RegisteredPart>(registeredPart);
        if (!part) {
            co_return makeError(part.error());
        }
        Manifest::File& entry = m.files[index];
        entry.partID = part->partID;
        entry.pieceSize = part->mode == QLatin1String("multipart") ? part->pieceSize : std::nullopt;
        if (kind == QLatin1String("audio") && !m.fragment) {
            m.fragment = part->partIndex;
        }
        singleUrl = part->url;
        entry.remotePath =
            pathOf(api(), part->url ? part->url
                                    : (part->pieceUrls.isEmpty() ? std::nullopt
                                                                 : std::optional(part->pieceUrls.first())));
        save(m, dir);
    }
    const auto sent = co_await sendBytes(m, index, ref, dir, meter, singleUrl);
    if (!sent && sent.error().code() != kAlreadyUploaded) {
        co_return makeError(sent.error());
    }
    Manifest::File& entry = m.files[index];
    entry.done = true;
    save(m, dir);
    qCInfo(lcMeetingUpload).noquote() << QStringLiteral("uploaded %1 %2 ref=%3").arg(kind, name, ref);
    if (m_adopter && entry.remotePath && (kind == QLatin1String("audio") || kind == QLatin1String("video"))) {
        m_adopter->adopt(path, *entry.remotePath, ref);
    }
    co_return Result<void, SecretaryError>();
}

QCoro::Task<Result<void, SecretaryError>> MeetingUploadWorker::sendBytes(MeetingUploadManifest& m,
                                                                         qsizetype index, QString ref,
                                                                         QString dir, UploadMeter meter,
                                                                         std::optional<QString> url)
{
    const QString path = QDir(dir).filePath(m.files.at(index).name);
    const QString partID = *m.files.at(index).partID;
    const qint64 size = QFileInfo(path).size();
    if (const std::optional<qint64> pieceSize = m.files.at(index).pieceSize) {
        const auto pieces = co_await uploadPieces(m, index, path, size, *pieceSize, ref, partID, dir, meter);
        if (!pieces) {
            co_return makeError(pieces.error());
        }
        QMap<QString, QString> etags;
        for (qint64 n = 1; n <= pieceCount(size, *pieceSize); ++n) {
            etags.insert(QString::number(n), m.files.at(index).etags.value(QString::number(n)));
        }
        co_return co_await complete(ref, partID, etags);
    }
    if (!url) {
        const auto fresh = co_await freshSingleURL(ref, partID);
        if (!fresh) {
            co_return makeError(fresh.error());
        }
        url = *fresh;
    }
    const auto target = api().storageAddress(*url);
    if (!target) {
        co_return makeError(failed(Kind::badURL, QStringLiteral("storage address refused")));
    }
    if (!m.files.at(index).remotePath) {
        m.files[index].remotePath = target->path();
    }
    const QString contentType = m.files.at(index).kind == QLatin1String("video")
                                    ? QStringLiteral("video/mp4")
                                    : QStringLiteral("audio/mp4");
    auto onSent = [meter](qint64 sent) { meter.report(sent); };
    const auto put =
        co_await StorageTransfer::putFile(api().rest().network(), *target, contentType, path, onSent);
    if (!put) {
        co_return makeError(put.error());
    }
    if (put->status != 200) {
        co_return makeError(SecretaryError(SecretaryFailure::http(
            put->status, textFor(QT_TRANSLATE_NOOP("MeetingUploadQueue", "хранилище не приняло файл")))));
    }
    co_return co_await complete(ref, partID, m.files.at(index).etags);
}

QCoro::Task<Result<void, SecretaryError>> MeetingUploadWorker::uploadPieces(MeetingUploadManifest& m,
                                                                            qsizetype index, QString file,
                                                                            qint64 size, qint64 pieceSize,
                                                                            QString ref, QString partID,
                                                                            QString dir, UploadMeter meter)
{
    if (pieceSize <= 0) {
        co_return makeError(failed(Kind::badServerResponse, QStringLiteral("piece size %1").arg(pieceSize)));
    }
    const qint64 count = pieceCount(size, pieceSize);
    auto missingNumbers = [&m, index, count] {
        QList<qint64> missing;
        for (qint64 n = 1; n <= count; ++n) {
            if (!m.files.at(index).etags.contains(QString::number(n))) {
                missing.append(n);
            }
        }
        return missing;
    };
    QList<qint64> missing = missingNumbers();
    if (missing.isEmpty()) {
        co_return Result<void, SecretaryError>();
    }
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        co_return makeError(failed(Kind::file, source.errorString()));
    }
    const auto urlsPath = partPath(ref, partID, QStringLiteral("/urls"));
    if (!urlsPath) {
        co_return makeError(urlsPath.error());
    }
    // A round asks for every missing piece in batches; a piece the answers left out is asked for
    // again in the next round, as long as a round makes progress.
    while (!missing.isEmpty()) {
        const qsizetype before = missing.size();
        for (qsizetype start = 0; start < missing.size(); start += kPiecesPerRequest) {
            const QList<qint64> batch = missing.mid(start, kPiecesPerRequest);
            QJsonArray numbers;
            for (const qint64 n : batch) {
                numbers.append(n);
            }
            QJsonObject body{{QStringLiteral("part_numbers"), numbers}};
            const auto answer = co_await api().send(Method::post, *urlsPath, std::move(body));
            if (!answer) {
                co_return makeError(answer.error());
            }
            const auto offered = answer->payload<QList<OfferedPiece>>(offeredPieces);
            if (!offered) {
                co_return makeError(offered.error());
            }
            for (const OfferedPiece& piece : *offered) {
                const QString key = QString::number(piece.number);
                if (!batch.contains(piece.number) || m.files.at(index).etags.contains(key)) {
                    continue;
                }
                if (!source.seek((piece.number - 1) * pieceSize)) {
                    co_return makeError(failed(Kind::file, source.errorString()));
                }
                // Never more than the file still holds, whatever piece size the server set.
                QByteArray bytes =
                    source.read(std::min(pieceSize, std::max<qint64>(0, source.size() - source.pos())));
                const auto target = api().storageAddress(piece.url);
                if (!target) {
                    co_return makeError(failed(Kind::badURL, QStringLiteral("piece %1").arg(piece.number)));
                }
                if (!m.files.at(index).remotePath) {
                    m.files[index].remotePath = target->path();
                }
                const qint64 base = std::min(size, qint64(m.files.at(index).etags.size()) * pieceSize);
                auto onSent = [meter, base](qint64 sent) { meter.report(base + sent); };
                const auto put = co_await StorageTransfer::putBytes(api().rest().network(), *target,
                                                                    std::move(bytes), onSent);
                if (!put) {
                    co_return makeError(put.error());
                }
                if (put->status != 200 || !put->etag) {
                    co_return makeError(SecretaryError(SecretaryFailure::http(
                        put->status, textFor(QT_TRANSLATE_NOOP("MeetingUploadQueue",
                                                               "хранилище не приняло кусок видео")))));
                }
                m.files[index].etags.insert(key, QString::fromUtf8(*put->etag));
                save(m, dir);
            }
        }
        missing = missingNumbers();
        if (missing.size() == before) {
            co_return makeError(failed(
                Kind::badServerResponse,
                QStringLiteral("no storage address for %1 of %2 pieces").arg(missing.size()).arg(count)));
        }
    }
    co_return Result<void, SecretaryError>();
}

QCoro::Task<Result<QString, SecretaryError>> MeetingUploadWorker::freshSingleURL(QString ref, QString partID)
{
    const auto path = partPath(ref, partID, QStringLiteral("/urls"));
    if (!path) {
        co_return makeError(path.error());
    }
    QJsonObject body{{QStringLiteral("part_numbers"), QJsonArray{1}}};
    const auto answer = co_await api().send(Method::post, *path, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    const auto url = answer->payload<std::optional<QString>>(
        [](const QJsonValue& value) -> Result<std::optional<QString>, RestError> {
            const auto object = JsonReader::dataObject(value);
            if (!object) {
                return makeError(object.error());
            }
            JsonReader reader(*object);
            const std::optional<QString> text = reader.optionalString(QStringLiteral("url"));
            return JsonReader::judged(reader, text);
        });
    if (!url) {
        co_return makeError(url.error());
    }
    if (!*url) {
        co_return makeError(failed(Kind::badServerResponse, QStringLiteral("no storage address")));
    }
    co_return **url;
}

QCoro::Task<Result<void, SecretaryError>> MeetingUploadWorker::complete(QString ref, QString partID,
                                                                        QMap<QString, QString> etags)
{
    const auto path = partPath(ref, partID, QStringLiteral("/complete"));
    if (!path) {
        co_return makeError(path.error());
    }
    QJsonObject body;
    if (!etags.isEmpty()) {
        // Each piece once, in ascending order: storage services join the pieces in that order.
        QMap<qint64, QString> ordered;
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
    const auto answer = co_await api().send(Method::post, *path, std::move(body));
    if (!answer) {
        co_return makeError(answer.error());
    }
    const auto status =
        answer->payload<QString>([](const QJsonValue& v) { return JsonReader::requiredText(v, "status"); });
    if (!status) {
        co_return makeError(status.error());
    }
    co_return Result<void, SecretaryError>();
}

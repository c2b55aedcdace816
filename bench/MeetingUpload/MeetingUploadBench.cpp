#include "BuildTreePath.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include "Core/AppEnvironment.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// A 1 GiB recording uploaded by the queue to the loopback test server (the meeting service and
// its storage, in a process of their own) in 16 MiB pieces: register, piece addresses, one PUT
// per piece, completion. Beside it the same pieces PUT to the same storage route (a part
// registered the same way, the same signed addresses, the server computing each piece's MD5 as
// for the queue), once by curl (one process, one connection, the pieces one after another) and
// once by Qt's network client alone. Each repetition runs the three ways one after the other, so
// every upload has its own same-run baseline; every repetition is printed with its ratio to its
// curl run, then the medians, and for the upload the peak resident memory it added to this
// process (the high-water mark, reset before each run), in pieces.
namespace {

constexpr qint64 kFileSize = qint64(1) << 30;
constexpr qint64 kPieceSize = qint64(16) << 20;
constexpr int kRepetitions = 5;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Seconds per 1 GiB of each way, every repetition, printed once the benchmarks ran.
struct Figures
{
    std::vector<double> upload;
    std::vector<double> qtPuts;
    std::vector<double> curl;
    std::vector<double> peakPieces;

    static void printAll(const char* name, const std::vector<double>& seconds)
    {
        std::printf("  %-34s", name);
        for (const double s : seconds) {
            std::printf(" %6.0f", 1024.0 / s);
        }
        std::printf("   median %6.0f MiB/s\n", 1024.0 / median(seconds));
    }

    ~Figures()
    {
        if (upload.empty() || curl.empty()) {
            return;
        }
        std::printf(
            "\nthroughput of every repetition (MiB/s), 1 GiB in 16 MiB pieces to the same storage route:\n");
        printAll("meeting upload queue", upload);
        if (!qtPuts.empty()) {
            printAll("Qt network client, pieces alone", qtPuts);
        }
        printAll("curl, pieces alone (baseline)", curl);
        std::vector<double> ratios;
        std::printf("  %-34s", "upload / its own curl run");
        for (std::size_t i = 0; i < std::min(upload.size(), curl.size()); ++i) {
            ratios.push_back(curl[i] / upload[i]);
            std::printf(" %6.2f", ratios.back());
        }
        std::printf("   median %.2f\n", median(ratios));
        std::printf(
            "meeting upload / baseline (curl PUTting the same pieces to the same route, medians): %.2f\n",
            median(curl) / median(upload));
        if (!qtPuts.empty()) {
            std::printf("Qt network client / baseline (medians): %.2f\n", median(curl) / median(qtPuts));
        }
        std::printf("meeting upload: peak memory added per repetition, in pieces of 16 MiB:");
        for (const double pieces : peakPieces) {
            std::printf(" %.2f", pieces);
        }
        std::printf("\n");
    }
};

Figures g_figures;

QString folder()
{
    static QTemporaryDir root;
    return root.path();
}

QString mediaFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/source.m4a");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        QByteArray block(kPieceSize, Qt::Uninitialized);
        for (qint64 i = 0; i < block.size(); ++i) {
            block[i] = char(i * 131 % 251);
        }
        for (qint64 written = 0; written < kFileSize; written += block.size()) {
            out.write(block);
        }
        return file;
    }();
    return path;
}

// The meeting service in its own process, stopped when the benchmark ends; the Info.plist it
// writes points this process at it.
struct ServerProcess
{
    QProcess process;
    ~ServerProcess()
    {
        process.kill();
        process.waitForFinished();
    }
};

QString serverBaseUrl()
{
    static ServerProcess child;
    static const QString base = [] {
        const QString plist = folder() + QStringLiteral("/Info.plist");
        child.process.start(buildTreePath(KESTRO_BENCH_SECRETARY_SERVER),
                            {plist, QString::number(kPieceSize)});
        child.process.waitForReadyRead(30000);
        qputenv("KESTRO_INFO_PLIST", plist.toLocal8Bit());
        return AppEnvironment::apiBaseURL();
    }();
    return base;
}

qint64 residentHighWaterKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return 0;
}

// Resets the high-water mark of resident memory to the current size (Linux 4.0 and later).
void resetHighWater()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

QString recordingWithMediaFile()
{
    const QString dir = folder() + QStringLiteral("/rec");
    QDir().mkpath(dir);
    const QString media = dir + QStringLiteral("/audio-0.m4a");
    if (!QFileInfo::exists(media)) {
        QFile::link(mediaFile(), media);
    }
    MeetingUploadManifest manifest;
    manifest.publicRef = QStringLiteral("m-bench");
    manifest.metaSaved = true;
    manifest.title = QStringLiteral("bench");
    manifest.files = {{QStringLiteral("audio"), QStringLiteral("audio-0.m4a")}};
    manifest.save(dir);
    return dir;
}

QCoro::Task<std::optional<QString>> benchToken()
{
    co_return QStringLiteral("bench");
}

// One upload by the queue; false when it failed (the state then holds the error).
bool queueUpload(benchmark::State& state, MeetingUploadQueue& queue, double& peakPieces)
{
    {
        state.PauseTiming();
        const QString dir = recordingWithMediaFile();
        const qint64 before = residentKiB();
        resetHighWater();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const auto result = QCoro::waitFor(queue.run(dir, true));
        g_figures.upload.push_back(double(timer.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        if (!result) {
            state.SkipWithError(qPrintable(result.error().description()));
            return false;
        }
        const double pieces = double((residentHighWaterKiB() - before) * 1024) / double(kPieceSize);
        g_figures.peakPieces.push_back(pieces);
        peakPieces = std::max(peakPieces, pieces);
        state.ResumeTiming();
    }
    return true;
}

// A part registered as the queue registers it: the signed storage addresses of its pieces, in
// order.
QList<QUrl> registeredPieceUrls(QNetworkAccessManager& network)
{
    QNetworkRequest request(
        QUrl(serverBaseUrl() + QStringLiteral("/api/recording-processor/meetings/m-bench/parts")));
    request.setRawHeader("Authorization", "Bearer bench");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject body{{QStringLiteral("kind"), QStringLiteral("audio")},
                           {QStringLiteral("size_bytes"), kFileSize}};
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QCoro::waitFor(qCoro(reply).waitForFinished());
    reply->deleteLater();
    QList<QUrl> urls;
    const QJsonObject data =
        QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("data")).toObject();
    for (const QJsonValue& piece :
         data.value(QStringLiteral("upload")).toObject().value(QStringLiteral("urls")).toArray()) {
        urls.append(QUrl(piece.toObject().value(QStringLiteral("url")).toString()));
    }
    return urls;
}

// The file's first piece on its own: every piece of the file holds the same bytes, so curl PUTs
// this file to every piece's address.
QString pieceFile()
{
    static const QString path = [] {
        const QString file = folder() + QStringLiteral("/piece.bin");
        QFile in(mediaFile());
        QFile out(file);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        out.write(in.read(kPieceSize));
        return file;
    }();
    return path;
}

bool qtClientPuts(benchmark::State& state, QNetworkAccessManager& network)
{
    {
        state.PauseTiming();
        const QList<QUrl> urls = registeredPieceUrls(network);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QFile in(mediaFile());
        in.open(QIODevice::ReadOnly);
        for (const QUrl& url : urls) {
            QNetworkReply* reply = network.put(QNetworkRequest(url), in.read(kPieceSize));
            QCoro::waitFor(qCoro(reply).waitForFinished());
            reply->deleteLater();
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
                state.SkipWithError("a piece was refused");
                return false;
            }
        }
        g_figures.qtPuts.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    return true;
}

// curl's own connection reuse: one process, the pieces one after another, no "Expect: 100-continue"
// wait (Qt's client sends none either).
bool curlPuts(benchmark::State& state, QNetworkAccessManager& network)
{
    const QString piece = pieceFile();
    {
        state.PauseTiming();
        QStringList arguments{QStringLiteral("-sS"), QStringLiteral("-H"), QStringLiteral("Expect:"),
                              QStringLiteral("-w"), QStringLiteral("%{http_code}\\n")};
        for (const QUrl& url : registeredPieceUrls(network)) {
            arguments << QStringLiteral("-T") << piece << url.toString(QUrl::FullyEncoded)
                      << QStringLiteral("-o") << QStringLiteral("/dev/null");
        }
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        curl.waitForFinished(-1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const QByteArray statuses = curl.readAllStandardOutput();
        if (curl.exitCode() != 0 || statuses.count("200") != kFileSize / kPieceSize) {
            state.SkipWithError(
                qPrintable(QStringLiteral("curl failed: ") + QString::fromUtf8(curl.readAllStandardError())));
            return false;
        }
        g_figures.curl.push_back(seconds);
    }
    return true;
}

// Each iteration: the queue's upload, then curl's and Qt's PUTs of the same pieces.
void BM_UploadBesideCurl(benchmark::State& state)
{
    MeetingUploadQueue queue(serverBaseUrl(), [] { return benchToken(); }, {});
    QNetworkAccessManager network;
    double peakPieces = 0;
    for (auto _ : state) {
        if (!queueUpload(state, queue, peakPieces) || !curlPuts(state, network) ||
            !qtClientPuts(state, network)) {
            return;
        }
    }
    state.counters["peak_added_pieces"] = peakPieces;
    state.SetBytesProcessed(state.iterations() * kFileSize * 3);
}

} // namespace

BENCHMARK(BM_UploadBesideCurl)->Unit(benchmark::kMillisecond)->Iterations(kRepetitions)->UseRealTime();

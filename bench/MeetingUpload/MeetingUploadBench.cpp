#include "BuildTreePath.h"
#include "Services/MeetingUpload/MeetingUploadQueue.h"

#include "Core/AppEnvironment.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>

// A 1 GiB recording uploaded by the queue to the loopback test server (the meeting service and
// its storage, in a process of their own) in 16 MiB pieces: register, piece addresses, one PUT
// per piece, completion. Beside it the same pieces PUT bare to the same server, and a plain
// loopback copy of the file (read in 16 MiB blocks, written to a socket whose other end
// discards it). At the end the throughput ratios are printed, and for the upload the peak
// resident memory it added to this process (the high-water mark, reset before the run), in
// pieces.
namespace {

constexpr qint64 kFileSize = qint64(1) << 30;
constexpr qint64 kPieceSize = qint64(16) << 20;

// Seconds per 1 GiB of each way, printed as a ratio once both ran.
struct Ratio
{
    double upload = 0;
    double puts = 0;
    double copy = 0;
    double peakPieces = 0;

    ~Ratio()
    {
        if (upload > 0 && copy > 0) {
            std::printf("meeting upload: %.3f of the plain loopback copy's throughput (%.0f vs %.0f MiB/s), "
                        "peak memory added %.1f pieces of 16 MiB\n",
                        copy / upload, 1024.0 / upload, 1024.0 / copy, peakPieces);
        }
        if (upload > 0 && puts > 0) {
            std::printf("meeting upload: %.2f of the throughput of bare PUTs of the same pieces to the same "
                        "test server (%.0f MiB/s)\n",
                        puts / upload, 1024.0 / puts);
        }
    }
};

Ratio g_ratio;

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

void BM_QueueUpload(benchmark::State& state)
{
    MeetingUploadQueue queue(serverBaseUrl(), [] { return benchToken(); }, {});
    qint64 peakPieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString dir = recordingWithMediaFile();
        const qint64 before = residentKiB();
        resetHighWater();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const auto result = QCoro::waitFor(queue.run(dir, true));
        g_ratio.upload = double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        if (!result) {
            state.SkipWithError(qPrintable(result.error().description()));
            break;
        }
        peakPieces = std::max(peakPieces, (residentHighWaterKiB() - before) * 1024 / kPieceSize);
        state.counters["peak_added_MiB"] = double(residentHighWaterKiB() - before) / 1024.0;
        state.ResumeTiming();
    }
    state.counters["peak_added_pieces"] = double(peakPieces);
    state.SetBytesProcessed(state.iterations() * kFileSize);
    g_ratio.peakPieces = double(peakPieces);
}

// The same pieces PUT one after another straight to the test server, which answers each at once:
// what the test server's HTTP handling costs without the queue's requests, manifest and reads,
// and the memory the bare transfer itself takes (one piece on each side, and the server's
// buffers), against which the queue's own share is read.
void BM_BarePutsToTestServer(benchmark::State& state)
{
    const QUrl url(serverBaseUrl() + QStringLiteral("/sink/piece"));
    QNetworkAccessManager network;
    for (auto _ : state) {
        const qint64 before = residentKiB();
        resetHighWater();
        QElapsedTimer timer;
        timer.start();
        QFile in(mediaFile());
        in.open(QIODevice::ReadOnly);
        while (!in.atEnd()) {
            QNetworkReply* reply = network.put(QNetworkRequest(url), in.read(kPieceSize));
            QCoro::waitFor(qCoro(reply).waitForFinished());
            reply->deleteLater();
        }
        g_ratio.puts = double(timer.nsecsElapsed()) / 1e9;
        state.counters["peak_added_MiB"] = double(residentHighWaterKiB() - before) / 1024.0;
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

// A socket's far end on a thread of its own that reads and discards everything.
class DiscardSink : public QThread
{
public:
    quint16 port() const { return m_port; }

    void run() override
    {
        QTcpServer listener;
        listener.listen(QHostAddress::LocalHost);
        m_port = listener.serverPort();
        m_ready.release();
        listener.waitForNewConnection(-1);
        QTcpSocket* socket = listener.nextPendingConnection();
        qint64 received = 0;
        while (received < kFileSize && socket->waitForReadyRead(10000)) {
            received += socket->readAll().size();
        }
    }

    void waitReady() { m_ready.acquire(); }

private:
    quint16 m_port = 0;
    QSemaphore m_ready;
};

void BM_PlainLoopbackCopy(benchmark::State& state)
{
    mediaFile();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        DiscardSink sink;
        sink.start();
        sink.waitReady();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, sink.port());
        socket.waitForConnected();
        QFile in(mediaFile());
        in.open(QIODevice::ReadOnly);
        while (!in.atEnd()) {
            socket.write(in.read(kPieceSize));
            while (socket.bytesToWrite() > 0) {
                socket.waitForBytesWritten(10000);
            }
        }
        sink.wait();
        g_ratio.copy = double(timer.nsecsElapsed()) / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

} // namespace

BENCHMARK(BM_QueueUpload)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BarePutsToTestServer)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PlainLoopbackCopy)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

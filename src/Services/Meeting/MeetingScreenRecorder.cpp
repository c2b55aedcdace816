/*
 * Runs the cycle of picking, capturing and completing screen pieces. toggle() shows the picker,
 * its answer leads to startPiece(), and frames then go from the capture stream straight into the
 * piece's writer without passing through this object. stopCurrent() takes the piece out of m_piece
 * and awaits its file; finish() bars new starts and waits until no stop is in flight. Callbacks
 * that can come late check a QPointer and a number before they touch the recorder.
 */
#include "Services/Meeting/MeetingScreenRecorder.h"

#include "Core/Base/LogCategory.h"
#include "Platform/ScreenCaptureSource.h"
#include "Platform/ScreenContentPicker.h"
#include "Services/Meeting/VideoWriter.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUuid>

KESTRO_LOGGING_CATEGORY(lcMeetingScreen, "MeetingScreen")

struct MeetingScreenRecorder::Piece
{
    // Drawn from m_presentation, the counter that also numbers the picker's presentations, so a
    // piece and a presentation never share a number.
    quint64 id = 0;
    QString fileURL;
    double startOffset = 0;
    std::unique_ptr<VideoWriter> writer;
    // Declared after the writer so that it is destroyed first: its frame callback holds a bare
    // pointer to the writer.
    std::unique_ptr<ScreenCaptureStream> stream;
};

namespace {

QString pieceName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

MeetingScreenRecorder::MeetingScreenRecorder(ScreenContentPicker& picker, ScreenCaptureSource& source,
                                             VideoEncoderFactory& encoders, QObject* parent)
    : QObject(parent), m_picker(picker), m_source(source), m_encoders(encoders)
{}

MeetingScreenRecorder::~MeetingScreenRecorder()
{
    if (m_picking) {
        m_picker.dismiss();
    }
    if (m_piece) {
        // The stream stops before the writer finishes, because the stream is what feeds it.
        // finishNow() blocks here, as a destructor cannot await.
        m_piece->stream->stop();
        m_piece->writer->finishNow();
    }
}

QSize MeetingScreenRecorder::captureSize(const QSizeF& points, double scale)
{
    // For example, 2560 x 1440 points at scale 1.5 give 3840 x 2160 pixels, which the width limit
    // turns into 1920 x 1080. With 1001 x 701 at scale 1 only the last step acts and gives 1000 x
    // 700.
    int width = int(points.width() * scale);
    int height = int(points.height() * scale);
    if (width > kMaxWidth) {
        height = int(double(height) * double(kMaxWidth) / double(width));
        width = kMaxWidth;
    }
    return QSize(width - width % 2, height - height % 2);
}

QString MeetingScreenRecorder::newFileName()
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QLatin1String("video-") + uuid.left(8) + QLatin1String(".mp4");
}

void MeetingScreenRecorder::toggle(const QString& folder, const QDateTime& meetingStartedAt)
{
    if (m_finished) {
        return;
    }
    if (m_piece) {
        // The stop runs from the event loop, after the caller of toggle() has returned. If the
        // piece has ended by then, stopCurrent() finds none and does nothing.
        QTimer::singleShot(0, this, [this] { stopCurrent(); });
        return;
    }
    if (m_picking) {
        return;
    }
    m_picking = true;
    m_meetingStart = meetingStartedAt;
    // The file name is fixed before the picker opens; startPiece() picks it up from here once a
    // target is chosen.
    m_fileURL = QDir(folder).filePath(newFileName());
    const quint64 presentation = ++m_presentation;
    QPointer self(this);
    m_picker.present([self, presentation](const ScreenContentPicker::Answer& answer) {
        // An answer counts only for the latest presentation. Starting a piece raises the number
        // too, so a second answer to the same presentation is ignored.
        if (self && self->m_presentation == presentation) {
            self->answer(answer.chosen, answer.error);
        }
    });
}

void MeetingScreenRecorder::answer(const std::optional<ScreenCaptureTarget>& chosen,
                                   const std::optional<QString>& error)
{
    if (!m_picking) {
        return;
    }
    m_picking = false;
    if (error) {
        qCCritical(lcMeetingScreen, "picker failed: %s", qUtf8Printable(*error));
        Q_EMIT failed(*error);
        return;
    }
    // An answer with neither a target nor an error just ends the picking, without a signal.
    if (chosen) {
        startPiece(*chosen);
    }
}

void MeetingScreenRecorder::startPiece(const ScreenCaptureTarget& target)
{
    const QString file = m_fileURL;
    if (file.isEmpty() || m_finished) {
        return;
    }
    const QSize size = captureSize(QSizeF(target.geometry.size()), target.pixelScale);
    auto fail = [this, &file](const QString& reason) {
        qCCritical(lcMeetingScreen, "screen start failed: %s", qUtf8Printable(reason));
        // Removes whatever the encoder may already have put at the path, so a failed start leaves
        // no file in the meeting's folder.
        QFile::remove(file);
        Q_EMIT failed(reason);
    };
    auto writer = VideoWriter::create(m_encoders, file, size.width(), size.height());
    if (!writer) {
        fail(writer.error());
        return;
    }
    auto piece = std::make_unique<Piece>();
    piece->id = ++m_presentation;
    piece->fileURL = file;
    piece->writer = std::move(*writer);
    piece->stream = m_source.createStream();
    VideoWriter* output = piece->writer.get();
    QPointer self(this);
    const quint64 id = piece->id;
    auto started = piece->stream->start(
        target, kMaxFramesPerSecond, [output](const ScreenFrame& frame) { output->append(frame); },
        [self, id](const QString& reason) {
            // On the capture thread: the log line and the stop belong to the main thread.
            QMetaObject::invokeMethod(
                self,
                [self, id, reason] {
                    qCInfo(lcMeetingScreen, "screen stream stopped by system: %s", qUtf8Printable(reason));
                    // The message is queued, so the piece it speaks of may have been stopped and
                    // another started meanwhile. The id keeps a late message from stopping the
                    // newer piece.
                    if (self && self->m_piece && self->m_piece->id == id) {
                        self->stopCurrent();
                        Q_EMIT self->failed(reason);
                    }
                },
                Qt::QueuedConnection);
        });
    if (!started) {
        // Ends the writer's thread before fail() removes the file it could be working on.
        piece->writer->finishNow();
        fail(started.error());
        return;
    }
    // Taken once the stream has started: a meeting begun 12,500 ms earlier gives an offset of 12.5
    // seconds.
    piece->startOffset = double(m_meetingStart.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    m_piece = std::move(piece);
    Q_EMIT recordingChanged(true);
    qCInfo(lcMeetingScreen, "screen started %ldx%ld file=%s", long(size.width()), long(size.height()),
           qUtf8Printable(pieceName(file)));
}

QCoro::Task<void> MeetingScreenRecorder::stopCurrent()
{
    if (!m_piece) {
        co_return;
    }
    // Moving the piece out before the first suspension makes isRecording() false at once, turns a
    // second stop into a no-op and lets a new piece start while this one is still being completed.
    // The coroutine owns the piece from here on.
    std::unique_ptr<Piece> piece = std::move(m_piece);
    ++m_stopsInFlight;
    QPointer self(this);
    piece->stream->stop();
    const bool completed = co_await piece->writer->finish();
    // The recorder may have been destroyed during the wait, so no member is touched before this
    // check.
    if (!self) {
        co_return;
    }
    if (completed) {
        m_results.append(Result{piece->fileURL, piece->startOffset});
    }
    Q_EMIT recordingChanged(false);
    qCInfo(lcMeetingScreen, "screen stopped ok=%d file=%s", int(completed),
           qUtf8Printable(pieceName(piece->fileURL)));
    // Several stops can overlap; only the last one to end wakes finish().
    if (--m_stopsInFlight == 0) {
        emit stopsSettled();
    }
}

QCoro::Task<QList<MeetingScreenRecorder::Result>> MeetingScreenRecorder::finish()
{
    // Set before the first wait, so that neither toggle() nor startPiece() can begin a piece while
    // this coroutine is suspended.
    m_finished = true;
    if (m_picking) {
        m_picking = false;
        m_picker.dismiss();
    }
    QPointer self(this);
    co_await stopCurrent();
    // The call above covers only the current piece. Stops begun earlier, by a toggle or by the
    // system, are waited for here, and the count is read again after each wake-up.
    while (self && m_stopsInFlight > 0) {
        co_await qCoro(this, &MeetingScreenRecorder::stopsSettled);
    }
    if (!self) {
        co_return QList<Result>();
    }
    // The list is handed over and left empty, so pieces already returned are not returned again.
    QList<Result> results = std::exchange(m_results, {});
    co_return results;
}

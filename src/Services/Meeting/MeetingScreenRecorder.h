#pragma once

#include "Platform/ScreenCaptureTarget.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class ScreenCaptureSource;
class ScreenCaptureStream;
class ScreenContentPicker;
class VideoEncoderFactory;
class VideoWriter;

// Records the screen during a meeting, in pieces: each toggle on lets the user pick one window or
// one screen, which is captured at up to 15 frames a second into its own MP4 file in the meeting's
// folder until toggled off, closed, or finish(). finish() hands back every piece whose file was
// completed, in the order the pieces stopped, with its start offset from the meeting's start.
//
// Lives on the main thread. At most one piece captures at a time; a toggle while the picker is up
// is ignored; a piece that is still being completed when finish() is called is waited for and
// listed; after finish() nothing starts any more.
class MeetingScreenRecorder : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxFramesPerSecond = 15;
    static constexpr int kMaxWidth = 1920;

    struct Result
    {
        QString fileURL;
        double startOffsetSeconds = 0;
    };

    MeetingScreenRecorder(ScreenContentPicker& picker, ScreenCaptureSource& source,
                          VideoEncoderFactory& encoders, QObject* parent = nullptr);
    ~MeetingScreenRecorder() override;

    bool isRecording() const { return m_piece != nullptr; }

    void toggle(const QString& folder, const QDateTime& meetingStartedAt);
    QCoro::Task<QList<Result>> finish();

    // The recorded size of content of `points` at `scale` pixels per point: whole pixels, at most
    // 1920 wide (the height follows), both even.
    static QSize captureSize(const QSizeF& points, double scale);
    // "video-" and eight upper-case hexadecimal digits of a new UUID, ".mp4".
    static QString newFileName();

signals:
    void stopsSettled();
    // A piece started or stopped.
    void recordingChanged(bool recording);
    // A piece that could not start or ended by itself, and a picker that failed: the sentence that
    // says why.
    void failed(const QString& message);

private:
    struct Piece;

    void answer(const std::optional<ScreenCaptureTarget>& chosen, const std::optional<QString>& error);
    void startPiece(const ScreenCaptureTarget& target);
    QCoro::Task<void> stopCurrent();

    ScreenContentPicker& m_picker;
    ScreenCaptureSource& m_source;
    VideoEncoderFactory& m_encoders;
    bool m_picking = false;
    bool m_finished = false;
    quint64 m_presentation = 0;
    QString m_fileURL;
    QDateTime m_meetingStart = QDateTime::currentDateTime();
    std::unique_ptr<Piece> m_piece;
    int m_stopsInFlight = 0;
    QList<Result> m_results;
};

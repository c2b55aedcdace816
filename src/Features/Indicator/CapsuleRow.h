#pragma once

#include "Features/Indicator/Model/OverlayError.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class RecordingOverlayModel;

// The dictation capsule: a dark pill in the middle of its panel whose look follows the overlay's
// phase, with the meeting timer beside it during a meeting. Draws from the model on every change;
// animated phases redraw at most 30 times a second from a clock, so the picture is a function of
// the model and the time.
class CapsuleRow : public QWidget
{
    Q_OBJECT

public:
    enum class Phase
    {
        Error,
        Idle,
        Connecting,
        Listening,
        Processing,
        Done,
        Meeting,
        Agent,
    };

    // Seconds since 1 January 2001.
    using Clock = std::function<double()>;

    explicit CapsuleRow(RecordingOverlayModel& model, QWidget* parent = nullptr);

    void setClock(Clock clock);

    // Meeting before agent before the overlay state.
    static Phase phaseFor(const RecordingOverlayModel& model);
    // The size of the centre pill in a phase.
    static QSize centreSize(const RecordingOverlayModel& model);
    // Minutes (never folded into hours) and seconds since the start; 00:00 without a start.
    static QString meetingTimerText(std::optional<QDateTime> startedAt, const QDateTime& now);
    static double secondsSinceReferenceDate(const QDateTime& time);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modelChanged();
    QRectF centreRect() const;
    void paintCentre(QPainter& painter, const QRectF& pill, double time) const;
    void paintMeetingTimer(QPainter& painter, const QRectF& centre, double time) const;

    QPointer<RecordingOverlayModel> m_model;
    Clock m_clock;
    QTimer m_frames;
};

#include "Features/Indicator/CapsuleRow.h"

#include "Features/Indicator/Model/IndicatorStyle.h"
#include "Features/Indicator/Model/RecordingOverlayModel.h"
#include "Features/Indicator/WaveCanvas.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

// 1 January 2001, 00:00 UTC, in seconds since the Unix epoch.
constexpr double kReferenceDateOffset = 978307200.0;
constexpr int kFrameIntervalMs = 34;
constexpr double kRowGap = 8;
constexpr double kTimerWidth = 70;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

void paintPill(QPainter& painter, const QRectF& pill, const std::optional<QColor>& ring)
{
    const double radius = pill.height() / 2;
    if (ring) {
        const QRectF halo = pill.adjusted(-4, -4, 4, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*ring);
        painter.drawRoundedRect(halo, halo.height() / 2, halo.height() / 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::ink);
    painter.drawRoundedRect(pill, radius, radius);
    painter.setPen(QPen(QColor(255, 255, 255, 20), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

void paintIdleDots(QPainter& painter, const QPointF& centre)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::idleDots);
    for (int i = -1; i <= 1; ++i) {
        painter.drawEllipse(centre + QPointF(i * 7.0, 0), 2.0, 2.0);
    }
}

void paintBouncingDots(QPainter& painter, const QPointF& centre, const QColor& color, double time)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const double phase = (time - 0.16 * i) / 1.1;
        const double q = phase - std::floor(phase);
        const double bounce = q < 0.4 ? std::sin(std::numbers::pi * q / 0.4) : 0.0;
        painter.setBrush(withAlpha(color, 0.35 + 0.65 * bounce));
        painter.drawEllipse(centre + QPointF((i - 1) * 8.0, -3 * bounce), 2.5, 2.5);
    }
}

void paintCheckmark(QPainter& painter, const QPointF& centre)
{
    QPen pen(IndicatorStyle::lavenderLight, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(centre + QPointF(-5, 0));
    check.lineTo(centre + QPointF(-1.5, 3.5));
    check.lineTo(centre + QPointF(5, -3.5));
    painter.drawPath(check);
}

void paintWave(QPainter& painter, const QRectF& pill, float amplitude, const QColor& color, double time,
               bool frozen)
{
    const QColor fill = frozen ? withAlpha(color, 0.55) : color;
    WaveCanvas(frozen ? 0.0f : amplitude, frozen ? 0.0 : time)
        .color(fill)
        .barWidth(3)
        .barSpacing(3)
        .maxHeightRatio(11.0 / 15.0)
        .paint(painter, pill);
}

} // namespace

CapsuleRow::CapsuleRow(RecordingOverlayModel& model, QWidget* parent)
    : QWidget(parent), m_model(&model),
      m_clock([] { return secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()); })
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    m_frames.setInterval(kFrameIntervalMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Every published field may change the picture; the model announces each write.
    connect(&model, &RecordingOverlayModel::aboutToChange, this,
            [this] { QMetaObject::invokeMethod(this, &CapsuleRow::modelChanged, Qt::QueuedConnection); });
}

void CapsuleRow::setClock(Clock clock)
{
    m_clock = std::move(clock);
    update();
}

CapsuleRow::Phase CapsuleRow::phaseFor(const RecordingOverlayModel& model)
{
    if (model.meetingMode()) {
        return Phase::Meeting;
    }
    const OverlayState state = model.state();
    if (model.isAgentActive() && state.is(OverlayState::Kind::Bubble)) {
        return Phase::Agent;
    }
    switch (state.kind()) {
    case OverlayState::Kind::Listening:
    case OverlayState::Kind::Transcribing:
        return model.isSessionReady() ? Phase::Listening : Phase::Connecting;
    case OverlayState::Kind::Processing:
        return Phase::Processing;
    case OverlayState::Kind::Done:
        return Phase::Done;
    case OverlayState::Kind::Error:
        return Phase::Error;
    case OverlayState::Kind::Hidden:
    case OverlayState::Kind::Bubble:
    case OverlayState::Kind::Result:
        return Phase::Idle;
    }
    return Phase::Idle;
}

QSize CapsuleRow::centreSize(const RecordingOverlayModel& model)
{
    switch (phaseFor(model)) {
    case Phase::Idle:
        return {44, 22};
    case Phase::Connecting:
    case Phase::Processing:
        return {72, 30};
    case Phase::Done:
        return {60, 30};
    case Phase::Error:
        return {44, 30};
    case Phase::Listening:
    case Phase::Meeting:
    case Phase::Agent:
        return {80, 30};
    }
    return {44, 22};
}

QString CapsuleRow::meetingTimerText(std::optional<QDateTime> startedAt, const QDateTime& now)
{
    const qint64 elapsedMs = startedAt ? startedAt->msecsTo(now) : 0;
    const qint64 seconds = std::max<qint64>(0, elapsedMs / 1000);
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double CapsuleRow::secondsSinceReferenceDate(const QDateTime& time)
{
    return time.toMSecsSinceEpoch() / 1000.0 - kReferenceDateOffset;
}

QSize CapsuleRow::sizeHint() const
{
    return {190, 48};
}

void CapsuleRow::modelChanged()
{
    update();
    if (!m_model || !isVisible()) {
        return;
    }
    const Phase phase = phaseFor(*m_model);
    const bool animated = phase != Phase::Idle && phase != Phase::Done && phase != Phase::Error;
    if (animated && !m_frames.isActive()) {
        m_frames.start();
    } else if (!animated) {
        m_frames.stop();
    }
}

void CapsuleRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    modelChanged();
}

void CapsuleRow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frames.stop();
}

QRectF CapsuleRow::centreRect() const
{
    if (!m_model) {
        return {};
    }
    const QSizeF size = centreSize(*m_model);
    const QPointF middle = QRectF(rect()).center();
    return QRectF(middle.x() - size.width() / 2, middle.y() - size.height() / 2, size.width(), size.height());
}

void CapsuleRow::paintEvent(QPaintEvent*)
{
    if (!m_model || m_model->state().is(OverlayState::Kind::Hidden)) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double time = m_clock();
    const QRectF centre = centreRect();
    paintCentre(painter, centre, time);
    if (phaseFor(*m_model) == Phase::Meeting) {
        paintMeetingTimer(painter, centre, time);
    }
}

void CapsuleRow::paintCentre(QPainter& painter, const QRectF& pill, double time) const
{
    const RecordingOverlayModel& model = *m_model;
    const QPointF middle = pill.center();
    switch (phaseFor(model)) {
    case Phase::Idle:
        paintPill(painter, pill, std::nullopt);
        paintIdleDots(painter, middle);
        return;
    case Phase::Connecting:
        paintPill(painter, pill, std::nullopt);
        paintBouncingDots(painter, middle, IndicatorStyle::muted, time);
        return;
    case Phase::Processing:
        paintPill(painter, pill, std::nullopt);
        paintBouncingDots(painter, middle, IndicatorStyle::lavenderLight, time);
        return;
    case Phase::Listening:
        paintPill(painter, pill, withAlpha(IndicatorStyle::lavender, 0.18));
        paintWave(painter, pill, model.micAmplitude(), Qt::white, time, false);
        return;
    case Phase::Done:
        paintPill(painter, pill, std::nullopt);
        paintCheckmark(painter, middle);
        return;
    case Phase::Error: {
        const QColor tone = IndicatorStyle::tone(model.state().overlayError().tone);
        paintPill(painter, pill, withAlpha(tone, 0.33));
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(tone, 0.27));
        painter.drawEllipse(middle, 6.0, 6.0);
        painter.setBrush(tone);
        painter.drawEllipse(middle, 3.0, 3.0);
        return;
    }
    case Phase::Meeting:
        paintPill(painter, pill, withAlpha(IndicatorStyle::red, 0.2));
        paintWave(painter, pill, model.micAmplitude(), IndicatorStyle::red, time, false);
        return;
    case Phase::Agent:
        if (model.agentLaunching()) {
            paintPill(painter, pill, std::nullopt);
            paintBouncingDots(painter, middle, IndicatorStyle::lavenderLight, time);
            return;
        }
        paintPill(painter, pill,
                  model.agentHearing() ? std::optional(withAlpha(IndicatorStyle::lavender, 0.18))
                                       : std::nullopt);
        paintWave(painter, pill, model.micAmplitude(), Qt::white, time, !model.agentHearing());
        return;
    }
}

void CapsuleRow::paintMeetingTimer(QPainter& painter, const QRectF& centre, double time) const
{
    const QRectF timer(centre.right() + kRowGap, centre.top(), kTimerWidth, centre.height());
    paintPill(painter, timer, std::nullopt);
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(qint64((time + kReferenceDateOffset) * 1000.0), Qt::UTC);
    const QString text = meetingTimerText(m_model->meetingStartedAt(), now);
    const bool dotOn = qint64(std::trunc(time / 0.6)) % 2 == 0;

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const double textWidth = painter.fontMetrics().horizontalAdvance(text);
    const double contentWidth = 6 + 6 + textWidth;
    const double left = timer.center().x() - contentWidth / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(IndicatorStyle::red, dotOn ? 1.0 : 0.25));
    painter.drawEllipse(QPointF(left + 3, timer.center().y()), 3.0, 3.0);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(left + 12, timer.top(), textWidth + 1, timer.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text);
}

void CapsuleRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_model || event->button() != Qt::LeftButton || !centreRect().contains(event->position())) {
        return;
    }
    // Actions are read at the moment of the click, so one installed after the last redraw counts.
    const Phase phase = phaseFor(*m_model);
    if (phase == Phase::Idle && m_model->onBubbleActivate) {
        m_model->onBubbleActivate();
        return;
    }
    if (phase == Phase::Agent && !m_model->agentLaunching() && m_model->onAgentResume) {
        m_model->onAgentResume();
    }
}

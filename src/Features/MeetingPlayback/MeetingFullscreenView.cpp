/*
 * Paints a black stage with either the screen video or the current speaker's disc, and lays the
 * control strip over its lower edge. The clock's change signal drives the picture: the video picks
 * up the clock's current player and the view repaints, looking up the speaker afresh each time.
 * Pointer moves decide whether the controls show, which fades the strip, switches its mouse
 * handling and turns the veil on or off. The strip's geometry is the shared reference for the veil
 * and the speaker column, so it has to be placed before they are right.
 */
#include "Features/MeetingPlayback/MeetingFullscreenView.h"

#include "Features/MeetingPlayback/MeetingFullscreenControls.h"
#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Features/MeetingPlayback/VideoPicture.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFullscreenDisc = 140;
// The band is where the pointer reveals the controls, measured from the bottom edge. It is
// independent of the strip's real height, which comes from its size hint.
constexpr int kFullscreenControlsBand = 200;
constexpr int kFullscreenPadSide = 36;
constexpr int kFullscreenPadBottom = 28;
constexpr int kFullscreenPadTop = 60;
constexpr double kFullscreenCaptionGap = 18;

} // namespace

MeetingFullscreenView::MeetingFullscreenView(Meeting meeting, PlaybackClock& clock,
                                             std::function<void()> onExit, QWidget* parent)
    : QWidget(parent), m_meeting(std::move(meeting)), m_clock(&clock)
{
    // Without tracking, Qt reports moves only while a button is held, and pointing at the bottom
    // would not bring the controls back.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    m_controls = new MeetingFullscreenControls(m_meeting, clock, std::move(onExit), this);
    m_controls->setCursor(Qt::ArrowCursor);
    // setControlsShown() casts the controls' graphics effect back to this type without a check, so
    // no other kind of effect may replace it.
    auto* opacity = new QGraphicsOpacityEffect(m_controls);
    opacity->setOpacity(1.0);
    m_controls->setGraphicsEffect(opacity);
    m_video = new VideoPicture(this);
    connect(m_video, &VideoPicture::updated, this, qOverload<>(&QWidget::update));
    connect(&clock, &PlaybackClock::changed, this, [this] {
        // The clock's video player can differ from one change to the next, so it is handed over
        // again each time, as null once the clock is gone.
        m_video->follow(m_clock ? m_clock->videoPlayer() : nullptr);
        update();
    });
    m_video->follow(clock.videoPlayer());
}

void MeetingFullscreenView::setControlsShown(bool shown)
{
    if (shown == m_showControls) {
        // Each pointer move calls this, so an unchanged state must not start another fade.
        return;
    }
    m_showControls = shown;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(m_controls->graphicsEffect());
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(200);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // No start value is set, so the fade begins at the current opacity: controls caught at 0.4
    // while fading out rise from 0.4 instead of jumping.
    fade->setEndValue(shown ? 1.0 : 0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Faded controls are only transparent and still lie in place. Letting the mouse through stops
    // unseen buttons from being clicked and gives those clicks to the view.
    m_controls->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    update();
}

// Positions the strip by hand, as the view has no layout. In a 1440 by 900 view a strip 60 high
// gets x 36, y 812 and width 1368.
void MeetingFullscreenView::placeControls()
{
    const int height = m_controls->sizeHint().height();
    m_controls->setGeometry(kFullscreenPadSide, this->height() - kFullscreenPadBottom - height,
                            width() - 2 * kFullscreenPadSide, height);
}

void MeetingFullscreenView::resizeEvent(QResizeEvent*)
{
    placeControls();
}

void MeetingFullscreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    if (!m_clock) {
        return;
    }
    if (m_video->isShown()) {
        m_video->paint(painter, rect());
        paintControlsVeil(painter);
        return;
    }
    const auto segment = MeetingPlaybackFigures::segmentIndex(m_meeting, m_clock->time());
    const auto person = segment ? m_meeting.person(m_meeting.segments[*segment].speaker) : std::nullopt;
    const QFont captionFont = KSFont::ksSystem(15);
    const QRectF column = speakerColumn();
    // Takes the caption's height back out of the column, so the sum in speakerColumn() and this
    // line must use the same parts.
    const double captionHeight = column.height() - kFullscreenDisc - kFullscreenCaptionGap;
    const QRectF disc(column.center().x() - kFullscreenDisc / 2, column.top(), kFullscreenDisc,
                      kFullscreenDisc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(person ? Color::hex(person->colorHex) : Color::withOpacity(Qt::white, 0.12));
    painter.drawEllipse(disc);
    painter.setPen(Qt::white);
    painter.setFont(KSFont::ksSystem(42, QFont::DemiBold));
    painter.drawText(disc, Qt::AlignCenter, person ? person->initials : QStringLiteral("···"));
    painter.setFont(captionFont);
    painter.setPen(Color::withOpacity(Qt::white, 0.72));
    // The caption spans the whole view rather than the disc's 140, leaving room for long names.
    painter.drawText(QRectF(0, disc.bottom() + kFullscreenCaptionGap, width(), captionHeight),
                     Qt::AlignHCenter | Qt::AlignTop,
                     person ? QCoreApplication::translate("MeetingPlayer", "Говорит %1").arg(person->name)
                            : QCoreApplication::translate("MeetingPlayer", "Пауза в разговоре"));
    paintControlsVeil(painter);
}

// The speaker's disc and caption, centred in the room above the controls and their veil.
QRectF MeetingFullscreenView::speakerColumn() const
{
    const double captionHeight = std::ceil(QFontMetricsF(KSFont::ksSystem(15)).lineSpacing());
    const double columnHeight = kFullscreenDisc + kFullscreenCaptionGap + captionHeight;
    const double stageBottom = m_controls->geometry().top() - kFullscreenPadTop;
    // With the controls at 812 and a caption 18 high, the stage ends at 752, the column is 176
    // high and its top is 288. In a low window the result would be negative, so the column stops
    // at the upper edge.
    const double top = std::max(0.0, (stageBottom - columnHeight) / 2);
    return QRectF(width() / 2.0 - kFullscreenDisc / 2, top, kFullscreenDisc, columnHeight);
}

void MeetingFullscreenView::paintControlsVeil(QPainter& painter) const
{
    // The veil goes at once with the flag, while the strip itself takes 200 ms to fade.
    if (!m_showControls) {
        return;
    }
    const double top = m_controls->geometry().top() - kFullscreenPadTop;
    QLinearGradient veil(0, top, 0, height());
    veil.setColorAt(0, Qt::transparent);
    veil.setColorAt(1, Color::withOpacity(Qt::black, 0.75));
    painter.fillRect(QRectF(0, top, width(), height() - top), veil);
}

void MeetingFullscreenView::mouseMoveEvent(QMouseEvent* event)
{
    // In a view 900 high the controls show for y above 700.
    setControlsShown(event->position().y() > height() - kFullscreenControlsBand);
}

void MeetingFullscreenView::leaveEvent(QEvent*)
{
    setControlsShown(false);
}

void MeetingFullscreenView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_clock) {
        m_clock->toggle();
    }
}

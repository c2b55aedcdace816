#include "Features/MeetingPlayback/MeetingPlayerStage.h"

#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Features/MeetingPlayback/PlayerGlyph.h"
#include "Features/MeetingPlayback/VideoPicture.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr double kStageDisc = 84;
constexpr double kStageCorner = 14;
// Shown while the clock has no audio and only counts time.
const char* const kStageNoSoundHint = "На моках — без звука: время идёт по таймеру";

} // namespace

MeetingPlayerStage::MeetingPlayerStage(Meeting meeting, PlaybackClock& clock, QWidget* parent)
    : QWidget(parent), m_meeting(std::move(meeting)), m_clock(&clock), m_video(new VideoPicture(this))
{
    connect(m_video, &VideoPicture::updated, this, qOverload<>(&QWidget::update));
    setFixedHeight(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(&clock, &PlaybackClock::changed, this, &MeetingPlayerStage::follow);
    follow();
}

void MeetingPlayerStage::follow()
{
    setToolTip(m_clock && !m_clock->hasAudio() ? QString::fromUtf8(kStageNoSoundHint) : QString());
    m_video->follow(m_clock ? m_clock->videoPlayer() : nullptr);
    update();
}

void MeetingPlayerStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded on top only: the card's corners.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kStageCorner), kStageCorner, kStageCorner);
    painter.setClipPath(shape);
    QRadialGradient backdrop(QPointF(width() * 0.5, height() * 0.4), 320);
    backdrop.setColorAt(0, Color::hex(0x2A2833));
    backdrop.setColorAt(1, Color::hex(0x16151B));
    painter.fillRect(rect(), backdrop);
    if (!m_clock) {
        return;
    }
    if (m_video->isShown()) {
        m_video->paint(painter, rect());
    } else {
        paintSpeaker(painter);
    }
    if (!m_clock->isPlaying()) {
        paintPauseVeil(painter);
    }
    paintTimeCapsule(painter);
}

void MeetingPlayerStage::paintSpeaker(QPainter& painter)
{
    const auto index = MeetingPlaybackFigures::segmentIndex(m_meeting, m_clock->time());
    const auto person = index ? m_meeting.person(m_meeting.segments[*index].speaker) : std::nullopt;
    const QFont initialsFont = KSFont::ksSystem(26, QFont::DemiBold);
    const QFont captionFont = KSFont::ksSystem(12.5);
    const double captionHeight = QFontMetricsF(captionFont).height();
    const double columnHeight = kStageDisc + 12 + captionHeight;
    const QRectF disc(width() / 2.0 - kStageDisc / 2, height() / 2.0 - columnHeight / 2, kStageDisc,
                      kStageDisc);
    if (person && m_clock->isPlaying()) {
        for (int ring = 3; ring >= 1; --ring) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color::withOpacity(Qt::white, 0.08 / 3));
            painter.drawEllipse(disc.adjusted(-ring * 5, -ring * 5, ring * 5, ring * 5));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(person ? Color::hex(person->colorHex) : Color::withOpacity(Qt::white, 0.12));
    painter.drawEllipse(disc);
    painter.setPen(Qt::white);
    painter.setFont(initialsFont);
    painter.drawText(disc, Qt::AlignCenter, person ? person->initials : QStringLiteral("···"));
    painter.setFont(captionFont);
    painter.setPen(Color::withOpacity(Qt::white, 0.72));
    const QString caption = person
                                ? QCoreApplication::translate("MeetingPlayer", "Говорит %1").arg(person->name)
                                : QCoreApplication::translate("MeetingPlayer", "Пауза в разговоре");
    painter.drawText(QRectF(16, disc.bottom() + 12, width() - 32, captionHeight),
                     Qt::AlignHCenter | Qt::AlignTop, caption);
}

void MeetingPlayerStage::paintPauseVeil(QPainter& painter)
{
    painter.fillRect(rect(), Color::withOpacity(Qt::black, 0.28));
    const QRectF circle(width() / 2.0 - 28, height() / 2.0 - 28, 56, 56);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::withOpacity(Qt::black, 0.1));
    painter.drawEllipse(circle.translated(0, 4).adjusted(-4, -4, 4, 4));
    painter.setBrush(Color::withOpacity(Qt::white, 0.92));
    painter.drawEllipse(circle);
    PlayerGlyph::paint(painter, PlayerGlyph::Kind::Play, circle.translated(2, 0), 20, DSColors::dsInk());
}

void MeetingPlayerStage::paintTimeCapsule(QPainter& painter)
{
    const QFont font = KSFont::ksSystem(11, QFont::Medium, KSFont::Design::Monospaced);
    const double length = MeetingPlaybackFigures::length(m_clock->duration(), m_meeting.durationSeconds);
    const QString label = MeetingPlaybackFigures::timeLabel(m_clock->time(), length);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(label) + 18, metrics.height() + 6);
    const QRectF capsule(14, height() - 12 - size.height(), size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::withOpacity(Qt::black, 0.45));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(capsule, Qt::AlignCenter, label);
}

void MeetingPlayerStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clock) {
        m_clock->toggle();
    }
}

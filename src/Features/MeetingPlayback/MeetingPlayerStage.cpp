/*
 * Turns the clock's state into the picture at the top of the player card. The clock's change
 * signal runs follow(), which refreshes the tooltip, passes the clock's video player to the
 * picture, aims the video fade and has followSpeaker() begin a cross-fade when the speaker
 * changes. Painting reads that state and layers backdrop, speaker, video, then the unavailable
 * text or the pause veil, with the time capsule last. The clock is held through a QPointer:
 * paintEvent stops after the backdrop once it is gone, so the paint helpers below it use the
 * pointer unchecked.
 */
#include "Features/MeetingPlayback/MeetingPlayerStage.h"

#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Features/MeetingPlayback/PlayerGlyph.h"
#include "Features/MeetingPlayback/VideoPicture.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSTween.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

constexpr double kStageDisc = 84;
constexpr double kStageCorner = 14;
// The disc's change of speaker and the video's fade over the speaker.
constexpr double kStageChangeSeconds = 0.25;
// Shown while the clock has no audio and only counts time.
const char* const kStageNoSoundHint =
    QT_TRANSLATE_NOOP("MeetingPlayerStage", "На моках — без звука: время идёт по таймеру");

} // namespace

// The speaker tween starts at 1, meaning the shown disc has fully arrived, and the video tween at
// 0. The speaker and the video are then filled in directly before follow() runs, so opening the
// stage in the middle of a turn does not fade that speaker in from an empty disc.
MeetingPlayerStage::MeetingPlayerStage(Meeting meeting, PlaybackClock& clock, QWidget* parent)
    : QWidget(parent), m_meeting(std::move(meeting)), m_clock(&clock), m_video(new VideoPicture(this)),
      m_speakerTween(new DSTween(1, this)), m_videoTween(new DSTween(0, this))
{
    connect(m_speakerTween, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_videoTween, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_video, &VideoPicture::updated, this, qOverload<>(&QWidget::update));
    setFixedHeight(300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(&clock, &PlaybackClock::changed, this, &MeetingPlayerStage::follow);
    const auto index = MeetingPlaybackFigures::segmentIndex(m_meeting, clock.time());
    m_person = index ? m_meeting.person(m_meeting.segments[*index].speaker) : std::nullopt;
    m_video->follow(clock.videoPlayer());
    // Jumps instead of animating: a stage opened with its video already showing starts with the
    // speaker covered.
    m_videoTween->jumpTo(m_video->isShown() ? 1 : 0);
    follow();
}

std::optional<QString> MeetingPlayerStage::shownSpeaker() const
{
    return m_person ? std::optional<QString>(m_person->initials) : std::nullopt;
}

double MeetingPlayerStage::speakerProgress() const
{
    return m_speakerTween->value();
}

double MeetingPlayerStage::videoOpacity() const
{
    return m_videoTween->value();
}

// A lost clock gives no reason either, so the text is empty. Both the tooltip and paintEvent take
// an empty text as "playable".
QString MeetingPlayerStage::unavailableText() const
{
    const std::optional<QString> reason = m_clock ? m_clock->audioUnavailable() : std::nullopt;
    return reason
               ? QCoreApplication::translate("MeetingPlayer", "Воспроизведение недоступно: %1").arg(*reason)
               : QString();
}

void MeetingPlayerStage::follow()
{
    const QString unavailable = unavailableText();
    // The reason for missing audio goes before the no-sound hint. The empty string in the last
    // case matters too, as it clears a tooltip set by an earlier change.
    setToolTip(!unavailable.isEmpty() ? unavailable
               : m_clock && !m_clock->hasAudio()
                   ? QCoreApplication::translate("MeetingPlayerStage", kStageNoSoundHint)
                   : QString());
    m_video->follow(m_clock ? m_clock->videoPlayer() : nullptr);
    const double target = m_video->isShown() ? 1 : 0;
    // Compares with the tween's target, not its present value. A fade that has reached 0.4 on its
    // way to 1 already has target 1, so further clock changes leave it running instead of starting
    // it over.
    if (m_videoTween->target() != target) {
        if (DSReduceMotion::instance().isOn()) {
            m_videoTween->jumpTo(target);
        } else {
            m_videoTween->animateTo(target, DSAnimation::dsEase(kStageChangeSeconds));
        }
    }
    followSpeaker();
    update();
}

// Replaces the shown person when the clock has moved into another speaker's turn or into a pause,
// and starts the blend between the two discs.
void MeetingPlayerStage::followSpeaker()
{
    if (!m_clock) {
        return;
    }
    const auto index = MeetingPlaybackFigures::segmentIndex(m_meeting, m_clock->time());
    auto person = index ? m_meeting.person(m_meeting.segments[*index].speaker) : std::nullopt;
    const auto key = [](const std::optional<MeetingPerson>& who) {
        return who ? std::optional<QString>(who->initials) : std::nullopt;
    };
    // People are told apart by initials alone. Two turns in a row by one speaker, or two moments
    // without a speaker, compare equal and start no blend.
    if (key(person) == key(m_person)) {
        return;
    }
    // Taken before m_person is overwritten, because the glow belongs to the person who is leaving.
    // It is kept as a number so that the old disc fades from a fixed strength even if playback
    // stops during the blend.
    m_previousGlow = m_person && m_clock->isPlaying() ? 1 : 0;
    m_previousPerson = m_person;
    m_person = std::move(person);
    if (DSReduceMotion::instance().isOn()) {
        // At progress 1 paintSpeaker skips the previous disc, so the new one simply replaces it.
        m_speakerTween->jumpTo(1);
        return;
    }
    // The tween rests at 1 after the last change, so it has to go back to 0 or there would be
    // nothing to animate. A change during a running blend also restarts it, with the disc that was
    // arriving now used as the old one.
    m_speakerTween->jumpTo(0);
    m_speakerTween->animateTo(1, DSAnimation::dsEase(kStageChangeSeconds));
}

void MeetingPlayerStage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded on top only: the card's corners.
    QPainterPath shape;
    // The shape runs 14 px past the bottom edge. In a stage 300 high the lower curves fall between
    // 300 and 314, outside the widget, which leaves the bottom corners square.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kStageCorner), kStageCorner, kStageCorner);
    painter.setClipPath(shape);
    QRadialGradient backdrop(QPointF(width() * 0.5, height() * 0.4), 320);
    backdrop.setColorAt(0, Color::hex(0x2A2833));
    backdrop.setColorAt(1, Color::hex(0x16151B));
    painter.fillRect(rect(), backdrop);
    if (!m_clock) {
        return;
    }
    const double video = m_videoTween->value();
    // The speaker is drawn first at the remaining share and the video goes over it: at 0.25 the
    // speaker has opacity 0.75 and the video 0.25. At 1 the speaker is not drawn at all.
    if (video < 1) {
        painter.setOpacity(1 - video);
        paintSpeaker(painter);
        painter.setOpacity(1);
    }
    if (m_video->isShown() && video > 0) {
        painter.setOpacity(video);
        m_video->paint(painter, rect());
        painter.setOpacity(1);
    }
    // One or the other, since both darken the whole stage by 0.28 and together would darken it
    // twice.
    if (const QString unavailable = unavailableText(); !unavailable.isEmpty()) {
        paintUnavailable(painter, unavailable);
    } else if (!m_clock->isPlaying()) {
        paintPauseVeil(painter);
    }
    paintTimeCapsule(painter);
}

// Centres disc, gap and caption as one column. With a caption 16 px high the column is 84 + 12 +
// 16 = 112, so in a stage 300 high the disc starts at 150 - 56 = 94.
void MeetingPlayerStage::paintSpeaker(QPainter& painter)
{
    const QFont captionFont = KSFont::ksSystem(12.5);
    const double captionHeight = QFontMetricsF(captionFont).height();
    const double columnHeight = kStageDisc + 12 + captionHeight;
    const QRectF disc(width() / 2.0 - kStageDisc / 2, height() / 2.0 - columnHeight / 2, kStageDisc,
                      kStageDisc);
    const double progress = m_speakerTween->value();
    const double glow = m_person && m_clock->isPlaying() ? 1 : 0;
    // The caller's opacity, below 1 while the video fades. paintDisc sets its opacity outright
    // instead of multiplying, so this share is worked into the values passed to it and put back
    // before the caption. At progress 0.25 and base 1 the old disc gets 0.75 and the new one 0.25.
    const double base = painter.opacity();
    if (progress < 1) {
        paintDisc(painter, disc, m_previousPerson, m_previousGlow * (1 - progress), base * (1 - progress));
    }
    paintDisc(painter, disc, m_person, glow * progress, base * progress);
    painter.setOpacity(base);
    painter.setFont(captionFont);
    painter.setPen(Color::withOpacity(Qt::white, 0.72));
    // The caption does not blend: m_person is already the new speaker when the discs start to
    // change, so the words switch at once.
    const QString caption =
        m_person ? QCoreApplication::translate("MeetingPlayer", "Говорит %1").arg(m_person->name)
                 : QCoreApplication::translate("MeetingPlayer", "Пауза в разговоре");
    painter.drawText(QRectF(16, disc.bottom() + 12, width() - 32, captionHeight),
                     Qt::AlignHCenter | Qt::AlignTop, caption);
}

// Leaves the painter at the opacity, pen, brush and font it sets, so the caller has to restore
// what it needs afterwards.
void MeetingPlayerStage::paintDisc(QPainter& painter, const QRectF& disc,
                                   const std::optional<MeetingPerson>& person, double glow, double opacity)
{
    if (opacity <= 0) {
        return;
    }
    painter.setOpacity(opacity);
    if (glow > 0) {
        // Rings reaching 15, 10 and 5 px past the disc, each about 0.027 white at full glow. They
        // overlap, so the light adds up to roughly 0.08 beside the disc and thins outwards.
        for (int ring = 3; ring >= 1; --ring) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Color::withOpacity(Qt::white, 0.08 / 3 * glow));
            painter.drawEllipse(disc.adjusted(-ring * 5, -ring * 5, ring * 5, ring * 5));
        }
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(person ? Color::hex(person->colorHex) : Color::withOpacity(Qt::white, 0.12));
    painter.drawEllipse(disc);
    painter.setPen(Qt::white);
    painter.setFont(KSFont::ksSystem(26, QFont::DemiBold));
    painter.drawText(disc, Qt::AlignCenter, person ? person->initials : QStringLiteral("···"));
}

void MeetingPlayerStage::paintPauseVeil(QPainter& painter)
{
    painter.fillRect(rect(), Color::withOpacity(Qt::black, 0.28));
    const QRectF circle(width() / 2.0 - 28, height() / 2.0 - 28, 56, 56);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::withOpacity(Qt::black, 0.1));
    // The shadow under the play circle: 4 px lower and 4 px larger all round, drawn first so that
    // the white circle covers its middle.
    painter.drawEllipse(circle.translated(0, 4).adjusted(-4, -4, 4, 4));
    painter.setBrush(Color::withOpacity(Qt::white, 0.92));
    painter.drawEllipse(circle);
    // At size 20 the triangle spans -7 to 10 around its centre, which puts its centre of mass
    // about 1.3 px left. The shift of 2 px makes up for that.
    PlayerGlyph::paint(painter, PlayerGlyph::Kind::Play, circle.translated(2, 0), 20, DSColors::dsInk());
}

// In place of the play circle: nothing can be played, and why.
void MeetingPlayerStage::paintUnavailable(QPainter& painter, const QString& text)
{
    painter.fillRect(rect(), Color::withOpacity(Qt::black, 0.28));
    painter.setFont(KSFont::ksSystem(12.5, QFont::Medium));
    painter.setPen(Color::withOpacity(Qt::white, 0.92));
    // The larger bottom margin keeps room for the time capsule, which is drawn later. It also
    // centres the text 12 px above the middle of the stage.
    painter.drawText(QRectF(rect()).adjusted(32, 24, -32, -48), Qt::AlignCenter | Qt::TextWordWrap, text);
}

// Sized from the label with 9 px at the sides and 3 px above and below. The left and bottom edges
// are fixed, so a longer label grows the capsule to the right.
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

// Acts on release and checks the position, so a press that is dragged off the stage and let go
// there does not toggle playback.
void MeetingPlayerStage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clock) {
        m_clock->toggle();
    }
}

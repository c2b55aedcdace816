/*
 * Builds the card's rows once from the meeting and afterwards only restyles and refills them from
 * the clock. Button clicks go to the clock, or open the full-screen player on that same clock, and
 * the visible state comes back through the change signal. The participant labels are kept in a
 * list parallel to the meeting's participants, which is how the refresh finds the one speaking.
 * All rows must be built before the first refresh, and the clock is checked before use because it
 * is not owned.
 */
#include "Features/MeetingPlayback/MeetingPlayerControls.h"

#include "Features/MeetingPlayback/MeetingChapterTimeline.h"
#include "Features/MeetingPlayback/MeetingFullscreen.h"
#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
#include "Features/MeetingPlayback/MeetingPlayerTicks.h"
#include "Features/MeetingPlayback/PlayerCapsuleButton.h"
#include "Features/MeetingPlayback/PlayerGlyphButton.h"
#include "Features/MeetingPlayback/SpeakerTimeline.h"
#include "Services/MeetingPlayback/PlaybackClock.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A radius of 4 on a square of 8 makes the label a full circle.
QLabel* participantDot(quint32 colorHex, QWidget* parent)
{
    auto* dot = new QLabel(parent);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg(Color::hex(colorHex).name()));
    return dot;
}

} // namespace

MeetingPlayerControls::MeetingPlayerControls(Meeting meeting, PlaybackClock& clock, QWidget* parent)
    : QWidget(parent), m_meeting(std::move(meeting)), m_clock(&clock)
{
    auto* column = new QVBoxLayout(this);
    // The time labels' row reaches 8 pt past the other rows on each side.
    column->setContentsMargins(8, 14, 8, 14);
    column->setSpacing(0);
    // Rows appear in the order they are added. The two built first also create the labels and
    // buttons that follow() writes to.
    column->addWidget(buildButtonRow());
    column->addSpacing(14);
    column->addWidget(buildSpeakerRow());
    column->addSpacing(8);
    column->addWidget(buildTimeLine(clock));
    column->addSpacing(2);
    column->addWidget(new MeetingPlayerTicks(m_meeting.durationSeconds, clock, this));
    connect(&clock, &PlaybackClock::changed, this, &MeetingPlayerControls::follow);
    // Fills the rows at once, since the time, the speed and the play glyph have no value until the
    // first refresh.
    follow();
}

// The chapter bar for a meeting with chapters, else the speaker time line. The chapter bar's
// playhead may reach past its ends, so it stands closer to the card's edges by that much.
QWidget* MeetingPlayerControls::buildTimeLine(PlaybackClock& clock)
{
    auto* line = new QWidget(this);
    auto* lineLayout = new QVBoxLayout(line);
    if (m_meeting.chapters.isEmpty()) {
        lineLayout->setContentsMargins(8, 0, 8, 0);
        lineLayout->addWidget(new SpeakerTimeline(m_meeting, clock, SpeakerTimeline::Style::Card, line));
        return line;
    }
    const int inset = MeetingChapterTimeline::horizontalInset(MeetingChapterTimeline::Style::Card);
    // The chapter bar insets itself by the same amount, so the two cancel out: an inset of 6 would
    // leave a margin of 2 here, and the bar would still start at 8.
    lineLayout->setContentsMargins(8 - inset, 0, 8 - inset, 0);
    lineLayout->addWidget(new MeetingChapterTimeline(m_meeting.chapters, clock, m_meeting.durationSeconds,
                                                     MeetingChapterTimeline::Style::Card, line));
    return line;
}

// Creates the buttons and the time label; what depends on playback is left to follow().
QWidget* MeetingPlayerControls::buildButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(10);
    m_play = new PlayerGlyphButton(QSize(32, 32), DSColors::dsPrimary(), Qt::white, 12, row);
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        // The guarded pointer is null once the clock is destroyed, and a click then does nothing.
        if (m_clock) {
            m_clock->toggle();
        }
    });
    m_time = new QLabel(row);
    m_time->setFont(KSFont::ksSystem(12, QFont::Medium, KSFont::Design::Monospaced));
    m_time->setStyleSheet(QStringLiteral("color: %1;").arg(DSColors::dsText().name()));
    m_speed = new PlayerCapsuleButton(KSFont::ksSystem(11, QFont::DemiBold), DSColors::dsFill(),
                                      DSColors::dsInk(), row);
    m_speed->setToolTip(QCoreApplication::translate("MeetingPlayer", "Скорость"));
    connect(m_speed, &QAbstractButton::clicked, this, [this] {
        if (m_clock) {
            m_clock->cycleSpeed();
        }
    });
    m_fullscreen = new PlayerGlyphButton(QSize(28, 28), Qt::transparent, DSColors::dsIcon(), 13, row);
    m_fullscreen->setGlyph(PlayerGlyph::Kind::EnterFullScreen);
    m_fullscreen->setToolTip(QCoreApplication::translate("MeetingPlayer", "На весь экран"));
    connect(m_fullscreen, &QAbstractButton::clicked, this, [this] {
        // show() takes the clock by reference, so the pointer has to be checked before it is
        // dereferenced.
        if (m_clock) {
            MeetingFullscreen::show(m_meeting, *m_clock);
        }
    });
    layout->addWidget(m_play);
    layout->addWidget(m_time);
    layout->addStretch(1);
    layout->addWidget(m_speed);
    layout->addWidget(m_fullscreen);
    return row;
}

QWidget* MeetingPlayerControls::buildSpeakerRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    m_chapter = new QLabel(row);
    // Titles and names are shown literally; automatic detection could read markup in them as rich
    // text.
    m_chapter->setTextFormat(Qt::PlainText);
    m_chapter->setFont(KSFont::ksSystem(12.5, QFont::DemiBold));
    m_chapter->setStyleSheet(QStringLiteral("color: %1;").arg(DSColors::dsInk().name()));
    layout->addWidget(m_chapter);
    // Keeps the chapter at the left and pushes the participants to the right edge.
    layout->addStretch(1);
    for (const MeetingPerson& person : m_meeting.participants) {
        layout->addWidget(participantDot(person.colorHex, row));
        auto* name = new QLabel(person.name, row);
        name->setTextFormat(Qt::PlainText);
        // One label is appended per participant, in the same order, so an index into this list is
        // also an index into the participants. Skipping or reordering people here would mark the
        // wrong speaker in follow().
        m_chipNames.append(name);
        layout->addWidget(name);
        layout->addSpacing(6);
    }
    return row;
}

// Runs on every clock change and derives everything anew from the clock's time, so a seek needs no
// handling of its own.
void MeetingPlayerControls::follow()
{
    if (!m_clock) {
        return;
    }
    // Uses the greater of the clock's and the meeting's length, so the total is right even while
    // the clock reports less.
    const double length = MeetingPlaybackFigures::length(m_clock->duration(), m_meeting.durationSeconds);
    m_play->setGlyph(m_clock->isPlaying() ? PlayerGlyph::Kind::Pause : PlayerGlyph::Kind::Play);
    m_time->setText(MeetingPlaybackFigures::timeLabel(m_clock->time(), length));
    m_speed->setText(MeetingPlaybackFigures::speedLabel(m_clock->speed()));
    const auto chapter = m_meeting.chapter(m_clock->time());
    // Between chapters the label is emptied but stays in the row.
    m_chapter->setText(chapter ? chapter->title : QString());
    const auto segment = MeetingPlaybackFigures::segmentIndex(m_meeting, m_clock->time());
    const QString speaker = segment ? m_meeting.segments[*segment].speaker : QString();
    for (int i = 0; i < m_chipNames.size(); ++i) {
        // The turn names its speaker by initials. The check on segment matters in a pause, when
        // speaker is an empty string and would match a participant without initials.
        const bool speaking = segment && m_meeting.participants[i].initials == speaker;
        // Every name is restyled on each pass, which is what returns the previous speaker to the
        // medium weight and muted colour.
        m_chipNames[i]->setFont(KSFont::ksSystem(11.5, speaking ? QFont::DemiBold : QFont::Medium));
        m_chipNames[i]->setStyleSheet(
            QStringLiteral("color: %1;").arg((speaking ? DSColors::dsInk() : DSColors::dsMuted()).name()));
    }
}

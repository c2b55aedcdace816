/*
 * Builds the full-screen time line and button row once, then rewrites their contents from the
 * clock on each change it signals. Data flows one way: a button only calls the clock or the exit
 * callback, and the labels and glyph change when the clock reports back. The clock is not owned
 * and may go first, so it is held in a guarded pointer and checked before use. The row has to
 * exist before the first refresh.
 */
#include "Features/MeetingPlayback/MeetingFullscreenControls.h"

#include "Features/MeetingPlayback/MeetingChapterTimeline.h"
#include "Features/MeetingPlayback/MeetingPlaybackFigures.h"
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

MeetingFullscreenControls::MeetingFullscreenControls(Meeting meeting, PlaybackClock& clock,
                                                     std::function<void()> onExit, QWidget* parent)
    : QWidget(parent), m_meeting(std::move(meeting)), m_clock(&clock), m_onExit(std::move(onExit))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (m_meeting.chapters.isEmpty()) {
        column->addWidget(new SpeakerTimeline(m_meeting, clock, SpeakerTimeline::Style::Fullscreen, this));
    } else {
        column->addWidget(new MeetingChapterTimeline(m_meeting.chapters, clock, m_meeting.durationSeconds,
                                                     MeetingChapterTimeline::Style::Fullscreen, this));
    }
    column->addWidget(buildRow());
    connect(&clock, &PlaybackClock::changed, this, &MeetingFullscreenControls::follow);
    // The clock may not signal until something plays, so the first fill is done here. It must come
    // after buildRow(), because follow() uses the widgets made there without checking them.
    follow();
}

// Creates the widgets that follow() writes to, leaving the time, speed, names, play glyph and
// visibility for it to set. The speed and exit buttons get their fixed looks here.
QWidget* MeetingFullscreenControls::buildRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    m_play = new PlayerGlyphButton(QSize(38, 38), Qt::white, DSColors::dsInk(), 14, row);
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        // The click changes only the clock; the glyph is switched in follow(), so it shows the
        // real state even when playback is started or stopped elsewhere.
        if (m_clock) {
            m_clock->toggle();
        }
    });
    m_time = new QLabel(row);
    m_time->setFont(KSFont::ksSystem(13, QFont::Medium, KSFont::Design::Monospaced));
    m_time->setStyleSheet(QStringLiteral("color: white;"));

    // The dot and the name share one parent, so hiding the chip takes both out of the row
    // together.
    m_speakerChip = new QWidget(row);
    auto* chip = new QHBoxLayout(m_speakerChip);
    chip->setContentsMargins(0, 0, 0, 0);
    chip->setSpacing(6);
    m_speakerDot = new QLabel(m_speakerChip);
    m_speakerDot->setFixedSize(8, 8);
    m_speakerName = new QLabel(m_speakerChip);
    // A label would otherwise detect rich text by itself, and a name with markup in it would not
    // be shown as written.
    m_speakerName->setTextFormat(Qt::PlainText);
    m_speakerName->setFont(KSFont::ksSystem(12.5, QFont::Medium));
    m_speakerName->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217);"));
    chip->addWidget(m_speakerDot);
    chip->addWidget(m_speakerName);

    m_chapter = new QLabel(row);
    m_chapter->setTextFormat(Qt::PlainText);
    m_chapter->setFont(KSFont::ksSystem(13, QFont::DemiBold));
    m_chapter->setStyleSheet(QStringLiteral("color: white;"));

    m_speed = new PlayerCapsuleButton(KSFont::ksSystem(12, QFont::DemiBold),
                                      Color::withOpacity(Qt::white, 0.16), Qt::white, row);
    m_speed->setToolTip(QCoreApplication::translate("MeetingPlayer", "Скорость"));
    connect(m_speed, &QAbstractButton::clicked, this, [this] {
        if (m_clock) {
            m_clock->cycleSpeed();
        }
    });
    m_exit = new PlayerGlyphButton(QSize(30, 26), Color::withOpacity(Qt::white, 0.16), Qt::white, 11, row);
    m_exit->setGlyph(PlayerGlyph::Kind::ExitFullScreen);
    m_exit->setToolTip(QCoreApplication::translate("MeetingPlayer", "Выйти из полного экрана (Esc)"));
    connect(m_exit, &QAbstractButton::clicked, this, [this] {
        if (m_onExit) {
            m_onExit();
        }
    });
    layout->addWidget(m_play);
    layout->addWidget(m_time);
    layout->addWidget(m_speakerChip);
    layout->addWidget(m_chapter);
    layout->addStretch(1);
    layout->addWidget(m_speed);
    layout->addWidget(m_exit);
    return row;
}

void MeetingFullscreenControls::follow()
{
    if (!m_clock) {
        return;
    }
    // The clock's duration can be shorter than the meeting's, so the greater one counts: with 0 on
    // the clock and a meeting of 720 seconds, the total shown is 12:00.
    const double length = MeetingPlaybackFigures::length(m_clock->duration(), m_meeting.durationSeconds);
    m_play->setGlyph(m_clock->isPlaying() ? PlayerGlyph::Kind::Pause : PlayerGlyph::Kind::Play);
    m_time->setText(MeetingPlaybackFigures::timeLabel(m_clock->time(), length));
    m_speed->setText(MeetingPlaybackFigures::speedLabel(m_clock->speed()));
    const auto segment = MeetingPlaybackFigures::segmentIndex(m_meeting, m_clock->time());
    // There is no person between turns, nor when the turn's speaker is not found in the meeting;
    // both cases hide the chip.
    const auto person = segment ? m_meeting.person(m_meeting.segments[*segment].speaker) : std::nullopt;
    m_speakerChip->setVisible(person.has_value());
    if (person) {
        m_speakerDot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px;").arg(Color::hex(person->colorHex).name()));
        m_speakerName->setText(person->name);
    }
    const auto chapter = m_meeting.chapter(m_clock->time());
    m_chapter->setVisible(chapter.has_value());
    // The separating dot is part of the label's text, so it disappears with the chapter instead of
    // standing alone after the speaker.
    m_chapter->setText(chapter ? QStringLiteral("·  ") + chapter->title : QString());
}

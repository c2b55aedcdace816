/*
 * Builds previews of one fixed meeting, shown in the player card or the full-screen player at
 * chosen positions. The entries store lambdas, so no widget exists until one is called, and each
 * call makes a new host with its own fake player factories and clock. The host sets the clock
 * first, builds one view over it, and starts playback last. The meeting is built afresh for each
 * host, so adding chapters for one preview leaves the others without them.
 */
#include "MeetingPlaybackGallery.h"

#include "Features/MeetingPlayback/MeetingFullscreenView.h"
#include "Features/MeetingPlayback/MeetingPlayer.h"
#include "Platform/Fake/FakeAudioPartsPlayer.h"
#include "Platform/Fake/FakeScreenVideoPlayer.h"
#include "Services/MeetingPlayback/PlaybackClock.h"

#include <QVBoxLayout>

#include <memory>

namespace {

// The segments refer to participants by the same short ids as the people list, so the two lists
// must be changed together.
Meeting playbackGalleryMeeting()
{
    Meeting meeting;
    meeting.id = QStringLiteral("gallery-playback");
    meeting.title = QStringLiteral("Планирование релиза");
    meeting.durationSeconds = 1260;
    meeting.participants = {MeetingPerson{QStringLiteral("АК"), QStringLiteral("Анна Котова"), 0x6B5CE7},
                            MeetingPerson{QStringLiteral("ИП"), QStringLiteral("Иван Петров"), 0x2FB67C},
                            MeetingPerson{QStringLiteral("МС"), QStringLiteral("Мария Соколова"), 0xF08A3C}};
    // Ten seconds lie between one segment and the next, such as 140 to 150, and nobody speaks
    // after 1200 although the meeting lasts 1260. The "between turns" entry depends on the first
    // of these gaps.
    meeting.segments = {
        SpeakerSegment{QStringLiteral("АК"), 0, 140,
                       QStringLiteral("Давайте начнём с того, что уже готово к релизу.")},
        SpeakerSegment{QStringLiteral("ИП"), 150, 420,
                       QStringLiteral("Сборка проходит, осталось два дефекта.")},
        SpeakerSegment{QStringLiteral("МС"), 430, 610,
                       QStringLiteral("Тексты интерфейса я проверю до пятницы.")},
        SpeakerSegment{QStringLiteral("АК"), 620, 900, QStringLiteral("Тогда выпускаем в понедельник.")},
        SpeakerSegment{QStringLiteral("ИП"), 910, 1200, QStringLiteral("Договорились.")}};
    return meeting;
}

// Holds the clock and its player factory for as long as the preview shows.
class PlaybackGalleryHost : public QWidget
{
public:
    explicit PlaybackGalleryHost(qint64 at, bool playing, bool fullscreen, bool chapters = false)
        : m_players(std::make_unique<FakeAudioPartsPlayerFactory>()),
          m_videos(std::make_unique<FakeScreenVideoPlayerFactory>()),
          m_clock(new PlaybackClock(*m_players, *m_videos, this))
    {
        Meeting meeting = playbackGalleryMeeting();
        if (chapters) {
            // A chapter gives only its start, in ascending order. The later two start where a
            // segment ends, at 420 and 610, so position 500 is in the second chapter.
            meeting.chapters = {MeetingChapter{0, QStringLiteral("Что готово к релизу")},
                                MeetingChapter{420, QStringLiteral("Тексты интерфейса")},
                                MeetingChapter{610, QStringLiteral("Дата выпуска")}};
        }
        // Length and position are in place before the view is built, so its constructor already
        // meets the clock in the state to be shown.
        m_clock->setDuration(meeting.durationSeconds);
        m_clock->seek(at);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(fullscreen ? 0 : 24, fullscreen ? 0 : 24, fullscreen ? 0 : 24,
                                   fullscreen ? 0 : 24);
        if (fullscreen) {
            // Both views take the clock by reference and share it with the host. The empty
            // callback means the full-screen view's request to its owner does nothing here.
            auto* view = new MeetingFullscreenView(
                meeting, *m_clock, [] {}, this);
            view->setFixedSize(1280, 720);
            layout->addWidget(view);
        } else {
            auto* card = new MeetingPlayer(meeting, *m_clock, this);
            card->setFixedWidth(640);
            layout->addWidget(card);
        }
        if (playing) {
            m_clock->play();
        }
    }

private:
    // Both factories are declared before the clock because members are initialised in declaration
    // order and the clock's constructor is given references to them.
    std::unique_ptr<FakeAudioPartsPlayerFactory> m_players;
    std::unique_ptr<FakeScreenVideoPlayerFactory> m_videos;
    PlaybackClock* m_clock = nullptr;
};

} // namespace

QList<GalleryEntry> MeetingPlaybackGallery::entries()
{
    QList<GalleryEntry> list;
    const QString section = QStringLiteral("Meeting playback");
    list.append({section,
                 QStringLiteral("Player card"),
                 QStringLiteral("paused"),
                 [] { return new PlaybackGalleryHost(200, false, false); },
                 {}});
    list.append({section,
                 QStringLiteral("Player card"),
                 QStringLiteral("playing"),
                 [] { return new PlaybackGalleryHost(500, true, false); },
                 {}});
    // Position 145 falls between the first segment, which ends at 140, and the second, which
    // starts at 150.
    list.append({section,
                 QStringLiteral("Player card"),
                 QStringLiteral("between turns"),
                 [] { return new PlaybackGalleryHost(145, false, false); },
                 {}});
    list.append({section,
                 QStringLiteral("Full-screen player"),
                 QStringLiteral("paused"),
                 [] { return new PlaybackGalleryHost(700, false, true); },
                 {}});
    list.append({section,
                 QStringLiteral("Player card"),
                 QStringLiteral("chapters"),
                 [] { return new PlaybackGalleryHost(500, false, false, true); },
                 {}});
    // Position 500 is inside the third segment, 430 to 610, and the second chapter.
    list.append({section,
                 QStringLiteral("Full-screen player"),
                 QStringLiteral("chapters"),
                 [] { return new PlaybackGalleryHost(500, false, true, true); },
                 {}});
    return list;
}

#pragma once

#include "Core/Base/Generation.h"
#include "Models/Meetings/MeetingPlayback.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <set>

class AudioPartsPlayer;
class AudioPartsPlayerFactory;
class ScreenVideoPlayer;
class ScreenVideoPlayerFactory;
class QTimer;

// The one clock of an opened meeting, shared by every view that shows or moves its playback. It
// plays the meeting's audio parts back to back as one time line; without audio it runs as a
// simulated clock over the length its owner gives it. When the meeting has audio that cannot be
// played at all (the player's module is missing), it neither plays nor counts time, and says why
// (audioUnavailable()). It shows at most one of the meeting's screen
// videos, the one covering its time, kept in step with it. Every assignment to one of its values
// is announced by changed(), equal values included. Main thread only.
class PlaybackClock : public QObject
{
    Q_OBJECT

public:
    PlaybackClock(AudioPartsPlayerFactory& players, ScreenVideoPlayerFactory& videos,
                  QObject* parent = nullptr);
    ~PlaybackClock() override;

    double time() const { return m_time; }
    bool isPlaying() const { return m_isPlaying; }
    double speed() const { return m_speed; }
    qint64 duration() const { return m_duration; }
    void setDuration(qint64 duration);

    // Measures the parts one after another and plays them from now on. Parts that cannot be
    // measured count as empty; without any length nothing changes. A later load supersedes an
    // earlier one still measuring.
    QCoro::Task<> load(QList<QUrl> parts);

    void play();
    void pause();
    void toggle();
    // Moves to the second, kept within 0 and the length.
    void seek(qint64 seconds);
    // 1, 1.5, 2 and back to 1.
    void cycleSpeed();

    bool hasAudio() const { return m_player != nullptr; }
    // Why the meeting's audio cannot be played, in the interface's language; none while it can (or
    // the meeting has none).
    std::optional<QString> audioUnavailable() const { return m_audioUnavailable; }

    // The meeting's screen videos, in any order; failures of earlier videos are forgotten.
    void setVideos(QList<MeetingPlayback::Video> videos);
    // The video the views show, none while no video covers the time.
    ScreenVideoPlayer* videoPlayer() const { return m_videoPlayer; }

signals:
    void changed();

private:
    void setTime(double time);
    void setPlaying(bool playing);
    void refuseWithoutPlayer(const QList<QUrl>& parts);
    void queueFrom(int part);
    int partAt(double time) const;
    void observeAudio();
    void onPartEnded(int part);
    void tickSimulated();
    void syncVideo();
    void hideVideo();
    void setVideoPlayer(ScreenVideoPlayer* player);
    ScreenVideoPlayer& videoPlayerAt(int index);

    AudioPartsPlayerFactory& m_players;
    ScreenVideoPlayerFactory& m_videoPlayers;
    double m_time = 0;
    bool m_isPlaying = false;
    std::optional<QString> m_audioUnavailable;
    double m_speed = 1;
    qint64 m_duration = 0;

    std::unique_ptr<AudioPartsPlayer> m_player;
    QList<QUrl> m_urls;
    QList<double> m_offsets;
    QTimer* m_simulated = nullptr;
    QTimer* m_audioObserver = nullptr;
    Generation m_loads;

    QList<MeetingPlayback::Video> m_videos;
    std::map<int, std::unique_ptr<ScreenVideoPlayer>> m_videoPlayersMade;
    std::set<int> m_failedVideos;
    ScreenVideoPlayer* m_videoPlayer = nullptr;
    // A drift correction is in flight (one for the whole clock).
    bool m_videoSeeking = false;
    // Ends the replaced videos' late seek and status callbacks.
    Generation m_videoLists;
};

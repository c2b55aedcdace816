#pragma once

#include "Models/Meetings/Meeting.h"
#include "Shared/Components/MeetingPlayerHosting.h"

#include <QPointer>

#include <QCoroTask>

#include <memory>

class AudioPartsPlayerFactory;
class MeetingPlayer;
class PlaybackClock;
class ScreenVideoPlayerFactory;

// The meeting page's player: one playback clock for the opened meeting and the card over it.
// The page takes the card into its column; the clock lives as long as this host.
class MeetingPlayerHost : public MeetingPlayerHosting
{
public:
    MeetingPlayerHost(const Meeting& meeting, AudioPartsPlayerFactory& players,
                      ScreenVideoPlayerFactory& videos);
    ~MeetingPlayerHost() override;

    QWidget* card() override;
    qint64 duration() const override;
    void setDuration(qint64 seconds) override;
    void setMedia(const MeetingPlayback& playback) override;
    void seek(qint64 seconds) override;
    void pause() override;

    PlaybackClock& clock() const { return *m_clock; }

private:
    static QCoro::Task<> loadMedia(QPointer<PlaybackClock> clock, MeetingPlayback playback);

    std::unique_ptr<PlaybackClock> m_clock;
    QPointer<MeetingPlayer> m_card;
};

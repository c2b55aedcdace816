#pragma once

#include "Platform/AudioPartsPlayer.h"
#include "Platform/Playback/PlaybackFormat.h"
#include "Platform/Playback/PlaybackPosition.h"

#include <QObject>
#include <QThread>

class PartsPlaybackWorker;

// The parts player over FFmpeg and Qt Multimedia's audio output. The main thread only records
// what was asked and hands it to the worker's thread; the position heard comes back from there.
class FFmpegAudioPartsPlayer : public QObject, public AudioPartsPlayer
{
    Q_OBJECT

public:
    FFmpegAudioPartsPlayer(const QList<QUrl>& parts, const QList<double>& lengths, PlaybackTap tap = {});
    ~FFmpegAudioPartsPlayer() override;

    void queueFrom(int part) override;
    void seek(double seconds) override;
    void play(double rate) override;
    void setRate(double rate) override;
    void pause() override;
    std::optional<int> currentPart() const override;
    double currentTime() const override;
    void setEndHandler(EndHandler handler) override { m_onEnd = std::move(handler); }

private:
    void moveTo(int part, double seconds);
    void send();
    void onPartEnded(int part, quint64 generation);

    int m_partCount = 0;
    PlaybackCommand m_command;
    QThread m_thread;
    PartsPlaybackWorker* m_worker = nullptr;
    EndHandler m_onEnd;
};

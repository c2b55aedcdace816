#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

class SpeechOutput;

// The short chime that tells the user the server is listening. One instance per process, created
// by the composition root and reached through shared(); play() may be called from any thread and
// restarts the chime from its beginning on the main thread. The chime's samples (16-bit mono WAVE)
// are read once at the start and played through an output of their own, which connects to the
// sound server only while it sounds.
//
// The chime ("laptop", a 0.22 s C6 + G6 sine pair with a fast attack and a soft fade) was
// generated with sox:
//   sox -n -r 44100 -b 16 -c 1 a.wav synth 0.22 sine 1046.5 fade q 0.004 0.22 0.17 vol 0.5
//   sox -n -r 44100 -b 16 -c 1 b.wav synth 0.22 sine 1568 fade q 0.004 0.22 0.17 vol 0.25
//   sox -m a.wav b.wav -b 16 laptop.wav
class RecordingStartSound : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kSoundUrl = "qrc:/sounds/laptop.wav";

    explicit RecordingStartSound(SpeechOutput& output, QObject* parent = nullptr,
                                 const QUrl& source = QUrl(QLatin1String(kSoundUrl)));
    ~RecordingStartSound() override;

    // The instance the composition root created, or null when there is none.
    static RecordingStartSound* shared();

    void play();

    bool hasSound() const { return m_hasSound; }
    // How many times the chime has been (re)started.
    int playCount() const { return m_playCount; }

private:
    void restart();

    SpeechOutput& m_output;
    QByteArray m_samples;
    int m_sampleRate = 0;
    bool m_hasSound = false;
    int m_playCount = 0;
};

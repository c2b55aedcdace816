#pragma once

#include "Platform/SpeechSynthesizer.h"

#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>

class ChildProcess;
class ChildProcessLauncher;
class SpeechOutput;

// The desktop voice through espeak-ng: its Russian voice at 1.05 times its default rate renders
// the text, read from its standard input (never from its command line, where other users of the
// machine could read it), into a WAV file in the private temporary folder; the file is then played
// through the speech output and removed. finished() comes once the output has played it all,
// on stop(), on a later speak(), or when espeak-ng cannot render it.
class EspeakSpeechSynthesizer : public SpeechSynthesizer
{
    Q_OBJECT

public:
    static constexpr int kWordsPerMinute = 184;
    static constexpr auto kVoice = "ru";
    static constexpr int kChunkMs = 100;

    EspeakSpeechSynthesizer(ChildProcessLauncher& launcher, SpeechOutput& output, QString scratchFolder,
                            QObject* parent = nullptr);
    ~EspeakSpeechSynthesizer() override;

    void speak(const QString& text) override;
    void stop() override;
    QString voiceName() const override
    {
        return QStringLiteral("espeak-ng %1").arg(QLatin1StringView(kVoice));
    }

private:
    void rendered(const QString& path, bool ok);
    void poll();
    void finish();

    ChildProcessLauncher& m_launcher;
    SpeechOutput& m_output;
    QString m_scratchFolder;
    std::unique_ptr<ChildProcess> m_child;
    bool m_speaking = false;
    qint64 m_scheduled = 0;
    std::shared_ptr<std::atomic<quint64>> m_played = std::make_shared<std::atomic<quint64>>(0);
    quint32 m_generation = 0;
    QTimer m_poll;
};

/*
 * Speaks a text in three stages: a child process renders it to a WAV file, rendered() cuts the
 * sound into chunks for the output, and a timer polls until all have been played. A generation
 * number ties the stages together: it changes with each speak() and finish(), so late callbacks
 * from an earlier text are not counted for the current one.
 */
#include "Platform/Speech/EspeakSpeechSynthesizer.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/ChildProcess.h"
#include "Platform/SpeechOutput.h"
#include "Platform/WavFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

KESTRO_LOGGING_CATEGORY(lcSystemVoice, "SystemVoice")

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(ChildProcessLauncher& launcher, SpeechOutput& output,
                                                 QString scratchFolder, QObject* parent)
    : SpeechSynthesizer(parent), m_launcher(launcher), m_output(output),
      m_scratchFolder(std::move(scratchFolder))
{
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &EspeakSpeechSynthesizer::poll);
}

EspeakSpeechSynthesizer::~EspeakSpeechSynthesizer() = default;

void EspeakSpeechSynthesizer::speak(const QString& text)
{
    stop();
    if (!AppPaths::ensureFolder(m_scratchFolder, true)) {
        // Here finished() comes without a started() before it.
        emit finished();
        return;
    }
    const QString path =
        QDir(m_scratchFolder)
            .filePath(QStringLiteral("voice-%1.wav").arg(QUuid::createUuid().toString(QUuid::Id128)));
    ChildProcessLaunch launch;
    launch.program = QStringLiteral("espeak-ng");
    launch.arguments = {QStringLiteral("-v"),
                        QLatin1StringView(kVoice),
                        QStringLiteral("-s"),
                        QString::number(kWordsPerMinute),
                        QStringLiteral("--stdin"),
                        QStringLiteral("-w"),
                        path};
    launch.environment = QProcessEnvironment::systemEnvironment();
    launch.output = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.timeout = std::chrono::seconds(60);
    m_speaking = true;
    ++m_generation;
    m_child = m_launcher.start(launch);
    ChildProcess* child = m_child.get();
    connect(child, &ChildProcess::finished, this, [this, child, path](const ChildExit& exit) {
        // A child that has since been replaced or dropped must not start playback.
        if (child != m_child.get())
            return;
        if (!exit.succeeded())
            qCWarning(lcSystemVoice).noquote() << "espeak-ng:" << exit.description();
        rendered(path, exit.succeeded());
    });
    emit started();
    child->write(text.toUtf8());
    // End of input tells espeak-ng that the text is complete.
    child->closeInput();
}

void EspeakSpeechSynthesizer::rendered(const QString& path, bool ok)
{
    auto wav = ok ? WavFile::read(path) : Result<WavFile, QString>(tl::unexpected(QString()));
    QFile::remove(path);
    // The chunk arithmetic below assumes one channel of two-byte samples.
    if (!wav || wav->format().sampleFormat != AudioStreamFormat::SampleFormat::Int16 ||
        wav->format().channelCount != 1) {
        finish();
        return;
    }
    m_output.setSampleRate(wav->format().sampleRate);
    const QByteArray& frames = wav->frames();
    // At 22050 Hz this is 2205 samples, or 4410 bytes. Doubling last keeps the step even, so no
    // sample is split.
    const qsizetype step = qsizetype(wav->format().sampleRate) * kChunkMs / 1000 * 2;
    m_scheduled = 0;
    // The upper 32 bits hold the generation, the lower 32 the chunks played, so both are checked
    // and changed in one atomic step.
    m_played->store(quint64(m_generation) << 32);
    for (qsizetype at = 0; at + 1 < frames.size(); at += step) {
        ++m_scheduled;
        // The callback holds the shared counter and not `this`, so it may run on another thread or
        // after this object is gone.
        m_output.play(frames.mid(at, step), [counter = m_played, generation = m_generation] {
            quint64 value = counter->load();
            while (quint32(value >> 32) == generation && !counter->compare_exchange_weak(value, value + 1)) {
            }
        });
    }
    m_poll.start();
}

void EspeakSpeechSynthesizer::poll()
{
    const quint64 value = m_played->load();
    // With no chunks scheduled, the first poll finishes.
    if (quint32(value >> 32) == m_generation && qint64(value & 0xFFFFFFFFULL) >= m_scheduled)
        finish();
}

void EspeakSpeechSynthesizer::stop()
{
    if (!m_speaking)
        return;
    m_child.reset();
    m_output.stop();
    finish();
}

void EspeakSpeechSynthesizer::finish()
{
    m_poll.stop();
    ++m_generation;
    if (!m_speaking)
        return;
    // Cleared before the signal, so a handler may call speak() again and finished() is not sent
    // twice.
    m_speaking = false;
    emit finished();
}

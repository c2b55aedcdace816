/*
 * Loads a chime once in the constructor and replays it from memory: play() hands the call to the
 * object's own thread when needed, and restart() drives the output there. Without a usable chime,
 * play() does nothing.
 */
#include "Services/Recording/RecordingStartSound.h"

#include "Core/Base/LogCategory.h"
#include "Platform/SpeechOutput.h"
#include "Platform/WavFile.h"

#include <QFile>
#include <QThread>

KESTRO_LOGGING_CATEGORY(lcRecordingSound, "RecordingSound")

namespace {

RecordingStartSound* sharedInstance = nullptr;

QString localPath(const QUrl& url)
{
    // QFile knows resources by a colon path: "qrc:/sounds/laptop.wav" becomes
    // ":/sounds/laptop.wav".
    return url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
}

} // namespace

// The chime lives in this static library's resources, which the linker keeps only when asked.
static void initResources()
{
    // The macro declares a function, so it cannot be used inside a namespace; this wrapper
    // therefore stands outside the unnamed one.
    Q_INIT_RESOURCE(RecordingSounds);
}

RecordingStartSound::RecordingStartSound(SpeechOutput& output, QObject* parent, const QUrl& source)
    : QObject(parent), m_output(output)
{
    initResources();
    // The chime is one of the application's own resources, read whole.
    QFile file(localPath(source));
    const auto chime = WavFile::parse(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    m_hasSound = chime && chime->format().channelCount == 1 &&
                 chime->format().sampleFormat == AudioStreamFormat::SampleFormat::Int16 &&
                 chime->frameCount() > 0;
    if (m_hasSound) {
        m_samples = chime->frames();
        m_sampleRate = chime->format().sampleRate;
    } else {
        qCCritical(lcRecordingSound, "RecordingStartSound: звук 'laptop' не найден в ресурсах");
    }
    sharedInstance = this;
}

RecordingStartSound::~RecordingStartSound()
{
    // A later instance may have taken the pointer over; only the current holder clears it.
    if (sharedInstance == this) {
        sharedInstance = nullptr;
    }
}

RecordingStartSound* RecordingStartSound::shared()
{
    return sharedInstance;
}

void RecordingStartSound::play()
{
    if (!m_hasSound) {
        return;
    }
    if (QThread::currentThread() == thread()) {
        restart();
        return;
    }
    // Queued, so the output is driven on this object's thread and the caller does not wait for the
    // chime.
    QMetaObject::invokeMethod(this, &RecordingStartSound::restart, Qt::QueuedConnection);
}

void RecordingStartSound::restart()
{
    m_output.stop();
    m_output.setSampleRate(m_sampleRate);
    m_output.play(m_samples, {});
    ++m_playCount;
}

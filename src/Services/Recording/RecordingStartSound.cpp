#include "Services/Recording/RecordingStartSound.h"

#include "Core/Base/LogCategory.h"

#include <QCoreApplication>
#include <QFile>
#include <QSoundEffect>
#include <QThread>

KESTRO_LOGGING_CATEGORY(lcRecordingSound, "RecordingSound")

namespace {

RecordingStartSound* sharedInstance = nullptr;

QString localPath(const QUrl& url)
{
    return url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
}

} // namespace

// The chime lives in this static library's resources, which the linker keeps only when asked.
static void initResources()
{
    Q_INIT_RESOURCE(RecordingSounds);
}

RecordingStartSound::RecordingStartSound(QObject* parent, const QUrl& source)
    : QObject(parent), m_source(source)
{
    initResources();
    m_hasSound = QFile::exists(localPath(source));
    if (!m_hasSound) {
        qCCritical(lcRecordingSound, "RecordingStartSound: звук 'laptop' не найден в ресурсах");
    }
    sharedInstance = this;
}

RecordingStartSound::~RecordingStartSound()
{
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
    QMetaObject::invokeMethod(this, &RecordingStartSound::restart, Qt::QueuedConnection);
}

void RecordingStartSound::restart()
{
    if (!m_sound) {
        // A chime asked for before its sample is loaded plays once it is.
        m_sound = new QSoundEffect(this);
        m_sound->setSource(m_source);
    }
    m_sound->stop();
    m_sound->play();
    ++m_playCount;
}

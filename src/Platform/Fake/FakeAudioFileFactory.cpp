/*
 * Keeps written audio in a map from path to file. create() records the path and hands out a writer
 * that holds only a reference to the factory and the path, so its writes and its close come back
 * through append() and markClosed(), which take the factory's lock themselves. The factory has to
 * outlive its writers, because a writer's destructor still calls into it.
 */
#include "Platform/Fake/FakeAudioFileFactory.h"

class FakeAudioFileWriter : public AudioFileWriter
{
public:
    FakeAudioFileWriter(FakeAudioFileFactory& factory, QString path)
        : m_factory(factory), m_path(std::move(path))
    {}
    // Dropping a writer marks its file closed too; after an explicit close() this only sets the
    // same flag again.
    ~FakeAudioFileWriter() override { close(); }

    Result<void, QString> write(const float* samples, qsizetype count) override
    {
        return m_factory.append(m_path, samples, count);
    }

    Result<void, QString> close() override
    {
        m_factory.markClosed(m_path);
        return {};
    }

private:
    FakeAudioFileFactory& m_factory;
    QString m_path;
};

Result<std::unique_ptr<AudioFileWriter>, QString>
FakeAudioFileFactory::create(const QString& path, Format format, int sampleRate, int bitRate)
{
    const QMutexLocker lock(&m_mutex);
    // Refused before anything is recorded, so an earlier file at this path keeps its samples.
    if (m_failCreate.contains(path)) {
        return makeError(QStringLiteral("Permission denied"));
    }
    m_created.append(path);
    // Creating a path again replaces its entry with an empty, open one, while the created list
    // then names the path twice.
    m_files.insert(path, File{format, sampleRate, bitRate, {}, false});
    return std::unique_ptr<AudioFileWriter>(new FakeAudioFileWriter(*this, path));
}

void FakeAudioFileFactory::failWriting(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    m_failWrite.insert(path);
}

QStringList FakeAudioFileFactory::createdPaths() const
{
    const QMutexLocker lock(&m_mutex);
    return m_created;
}

FakeAudioFileFactory::File FakeAudioFileFactory::file(const QString& path) const
{
    const QMutexLocker lock(&m_mutex);
    // A copy taken under the lock; an unknown path gives a default File, which exists() tells
    // apart.
    return m_files.value(path);
}

bool FakeAudioFileFactory::exists(const QString& path) const
{
    const QMutexLocker lock(&m_mutex);
    return m_files.contains(path);
}

Result<void, QString> FakeAudioFileFactory::append(const QString& path, const float* samples, qsizetype count)
{
    const QMutexLocker lock(&m_mutex);
    // Looked up on each write, so a failure can begin midway and the samples stored before it
    // stay.
    if (m_failWrite.contains(path)) {
        return makeError(QStringLiteral("No space left on device"));
    }
    auto& stored = m_files[path].samples;
    stored.insert(stored.end(), samples, samples + count);
    return {};
}

void FakeAudioFileFactory::markClosed(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    m_files[path].closed = true;
}

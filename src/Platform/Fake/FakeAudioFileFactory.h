#pragma once

#include "Platform/AudioFileWriter.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

// Audio files kept in memory: every created file's samples, readable while it is written (from
// any thread). Creation of chosen paths, and writes to chosen paths, can be made to fail.
class FakeAudioFileFactory : public AudioFileFactory
{
public:
    struct File
    {
        Format format = Format::Aac;
        int sampleRate = 0;
        int bitRate = 0;
        std::vector<float> samples;
        bool closed = false;
    };

    Result<std::unique_ptr<AudioFileWriter>, QString> create(const QString& path, Format format,
                                                             int sampleRate, int bitRate) override;

    void failCreating(const QString& path) { m_failCreate.insert(path); }
    void failWriting(const QString& path);

    QStringList createdPaths() const;
    File file(const QString& path) const;
    bool exists(const QString& path) const;

private:
    friend class FakeAudioFileWriter;
    Result<void, QString> append(const QString& path, const float* samples, qsizetype count);
    void markClosed(const QString& path);

    mutable QMutex m_mutex;
    QSet<QString> m_failCreate;
    QSet<QString> m_failWrite;
    QStringList m_created;
    QHash<QString, File> m_files;
};

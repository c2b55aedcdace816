#pragma once

#include <QList>
#include <QString>

#include <optional>

// What a finished recording hands over: its length, texts, files and, when the live transcription
// already reported one, the meeting's server reference. Files are local paths.
struct RecordingDraft
{
    struct VideoFile
    {
        QString url;
        double startOffset = 0;
    };

    qint64 durationSeconds = 0;
    QString title;
    QString notes;
    std::optional<QString> audioFile;
    std::optional<QString> micFile;
    std::optional<QString> systemFile;
    QList<VideoFile> videoFiles;
    std::optional<QString> publicRef;
};

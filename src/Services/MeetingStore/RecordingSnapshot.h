#pragma once

#include "Core/Base/Generation.h"
#include "Services/Meeting/MeetingAudioRecorder.h"
#include "Services/Meeting/MeetingLiveSession.h"
#include "Services/Meeting/MeetingScreenRecorder.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class SecretaryProviding;

// What a stop hands to the finishing task: everything of the recording that the task reads, so a
// recording started meanwhile never mixes with it.
struct RecordingSnapshot
{
    Generation::Ticket generation = 0;
    std::vector<std::unique_ptr<MeetingLiveSession>> sessions;
    std::unique_ptr<MeetingScreenRecorder> screenRecorder;
    std::optional<MeetingAudioRecorder::Result> audio;
    QString title;
    QString notes;
    int seconds = 0;
    std::shared_ptr<SecretaryProviding> provider;
    std::optional<QString> ref;
    QDateTime startedAt;
    // The store had an upload queue: the recording goes through a manifest.
    bool uploads = false;

    // The title of a meeting saved without one, as its card shows it and a continued recording
    // recognises it.
    static QString untitled() { return QStringLiteral("Без названия"); }
};

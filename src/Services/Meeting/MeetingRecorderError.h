#pragma once

#include <QString>

// Why a meeting recording could not start or had to end. description() is the text the user sees.
struct MeetingRecorderError
{
    enum class Kind
    {
        // The meeting folder could not be made: the reason is the whole text.
        Folder,
        Microphone,
        SystemAudio,
        File
    };

    Kind kind = Kind::File;
    QString reason;
    // SystemAudio only: the step that failed and its status.
    QString step;
    int status = 0;

    static MeetingRecorderError folder(QString reason) { return {Kind::Folder, std::move(reason), {}, 0}; }
    static MeetingRecorderError microphone(QString reason)
    {
        return {Kind::Microphone, std::move(reason), {}, 0};
    }
    static MeetingRecorderError systemAudio(int status, QString step)
    {
        return {Kind::SystemAudio, {}, std::move(step), status};
    }
    static MeetingRecorderError file(QString reason) { return {Kind::File, std::move(reason), {}, 0}; }

    // In the interface's language: the reason as the failing part gave it, after the words of ours.
    QString description() const;
};

#pragma once

#include <QString>

#include <optional>

// One action item of a meeting's report. The assignee is a participant key, a plain name or empty.
struct MeetingTask
{
    QString id;
    QString text;
    QString assignee;
    bool isDone = false;
    std::optional<QString> due;

    friend bool operator==(const MeetingTask& a, const MeetingTask& b);
};

size_t qHash(const MeetingTask& task, size_t seed = 0);

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One process below a terminal shell.
struct ProcessInfoLite
{
    qint32 pid = 0;
    qint32 ppid = 0;
    // The kernel's short command name.
    QString name;
    // The arguments joined with single spaces (the name when they cannot be read), at most 200
    // characters, secrets masked.
    QString command;
    std::optional<QString> cwd;
    // 0 for the shell that roots the walk, 1 for its children, ... at most 6.
    qint64 depth = 0;

    bool isShell() const;
    bool operator==(const ProcessInfoLite&) const = default;
};

// The branch and the changed paths of a project, as git reports them.
struct GitState
{
    QString branch;
    QStringList changed;

    bool operator==(const GitState&) const = default;
};

// A file reported changed, with the time of the change.
struct RecentFile
{
    QString path;
    QDateTime at;

    bool operator==(const RecentFile&) const = default;
};

// The application in front and the title of its focused window.
struct FocusInfo
{
    qint32 pid = 0;
    QString appName;
    // The application's identity on this desktop: its .desktop id, else its window class.
    std::optional<QString> bundleID;
    std::optional<QString> windowTitle;

    // The colour of the application's focus dot, 0xRRGGBB.
    quint32 dotHex() const;
    bool operator==(const FocusInfo&) const = default;
};

// One entry of the engine's event log.
struct ContextEvent
{
    QUuid id = QUuid::createUuid();
    QDateTime at = QDateTime::currentDateTimeUtc();
    QString app;
    QString kind;
    QString detail;
};

// One capture of the user's context. Its texts are pure and may be built on any thread.
struct ContextSnapshot
{
    QDateTime takenAt = QDateTime::currentDateTimeUtc();
    std::optional<QString> appName;
    std::optional<QString> bundleID;
    std::optional<QString> windowTitle;
    std::optional<QString> document;
    std::optional<QString> focusedRole;
    std::optional<QString> selectedText;
    std::optional<QString> focusedText;
    bool axTrusted = true;
    double readTime = 0;
    QList<ProcessInfoLite> processes;
    std::optional<QString> projectRoot;
    std::optional<GitState> git;
    QList<RecentFile> recentFiles;
    std::optional<QStringList> screenLines;
    std::optional<QString> screenStatus;
    double screenTime = 0;

    // The commands running directly under a shell.
    QStringList runningCommands() const;
    // The context "window" sent with each utterance to the assistant: Russian lines joined by line
    // feeds, none at the end. `now` dates the ages of recent files.
    QString modelText(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // A one-paragraph summary meant to be read aloud.
    QString spoken(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};

namespace ContextText {
// The last `count` user-perceived characters of the text.
QString lastCharacters(const QString& text, qsizetype count);
// The part after the last "/", a trailing "/" not counting.
QString lastPathComponent(const QString& path);
} // namespace ContextText

#pragma once

#include "Platform/DesktopEntryCache.h"
#include "Services/VoiceLayer/ActionOutcome.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChildProcess;
class ChildProcessLauncher;
class UrlOpener;

// The local actions the server assistant may ask for that are not actions on another
// application's interface, over the desktop's own facilities:
// - open_app: an installed application from its .desktop entry (a dotted name is an entry id,
//   anything else matches the entry's id or name, an exact match before the first partial one),
//   started from its Exec line as an argument vector through the process layer, never a shell;
//   the entries are read once and again only after their folders change (DesktopEntryCache);
// - open_url: http and https only (a bare host becomes https://); any other scheme is refused;
// - calendar_event: an iCalendar file in the private temporary folder, opened with the user's
//   calendar; its UID is the "event_id";
// - mail_draft: a mailto: address, every field percent-encoded, opened with the user's mail client.
// Finding and answering mail has no counterpart on this desktop: those names, like every unknown
// one, answer UNSUPPORTED. Error codes: BAD_ARGS, NOT_FOUND, FAILED, NO_PERMISSION, UNSUPPORTED.
//
// Lives on the main thread. Applications it starts are detached, as the desktop's launcher starts
// them: they run in a session of their own and outlive Kestro.
class ActionAdapters : public QObject
{
    Q_OBJECT

public:
    // How long an application launch is watched for an early failure, by default.
    static constexpr int kLaunchWatchMs = 500;
    static constexpr qint64 kDefaultEventMinutes = 30;

    ActionAdapters(ChildProcessLauncher& launcher, UrlOpener& urlOpener, QStringList applicationFolders,
                   QString scratchFolder, int launchWatchMs = kLaunchWatchMs, QObject* parent = nullptr);
    ~ActionAdapters() override;

    // The names this desktop serves, as the assistant link advertises them.
    static QStringList supported();
    QCoro::Task<ActionOutcome> run(QString name, QJsonObject params);

    // An ISO 8601 date-time with seconds and a zone (Z, +hh:mm or +hhmm), without fractions.
    static std::optional<QDateTime> parseDate(const QString& text);
    // The command of a .desktop file's Exec line as an argument vector, field codes removed.
    static std::optional<QStringList> execArguments(const QString& desktopFile);

private:
    QCoro::Task<ActionOutcome> openApp(QJsonObject params);
    ActionOutcome openURL(const QJsonObject& params);
    ActionOutcome calendarEvent(const QJsonObject& params);
    ActionOutcome mailDraft(const QJsonObject& params);
    std::optional<std::pair<QString, QString>> findApplication(const QString& name);

    ChildProcessLauncher& m_launcher;
    UrlOpener& m_urlOpener;
    DesktopEntryCache m_applications;
    QString m_scratchFolder;
    int m_launchWatchMs;
    std::vector<std::unique_ptr<ChildProcess>> m_launched;
};

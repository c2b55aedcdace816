/*
 * Carries out the assistant's actions on the desktop: starts an application, opens a web address,
 * or hands over a calendar event file or a mail draft. run() picks the handler by name; each
 * handler checks its parameters before acting and answers with an ActionOutcome. Starting an
 * application leads from findApplication() through execArguments() to the launcher and then waits
 * a while for an early exit. The other three finish without suspending and go through the URL
 * opener, naming the schemes it may open. Handles of started applications stay in m_launched until
 * their process ends.
 */
#include "Services/VoiceLayer/ActionAdapters.h"

#include "Core/Base/LenientJson.h"
#include "Core/Base/PauseFor.h"
#include "Platform/AppPaths.h"
#include "Platform/ChildProcess.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/UrlOpener.h"
#include "Services/VoiceLayer/AssistantClient.h"
#include "Services/VoiceLayer/OneShot.h"
#include "Services/VoiceLayer/VoiceLayerLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

// Codes carried by failed outcomes. BAD_ARGS is given before anything has been opened or written,
// and NO_PERMISSION is for a web address of another scheme.
const QString kBadArgs = QStringLiteral("BAD_ARGS");
const QString kNotFound = QStringLiteral("NOT_FOUND");
const QString kFailed = QStringLiteral("FAILED");
const QString kNoPermission = QStringLiteral("NO_PERMISSION");
const QString kUnsupported = QStringLiteral("UNSUPPORTED");

// Unlike QString::trimmed(), this leaves line breaks in place at both ends.
QString trimSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// RFC 5545 text: backslash, semicolon, comma and line breaks escaped.
QString icsText(QString text)
{
    // The backslash goes first; later, it would double the backslashes the other replacements add.
    // The text a;b becomes a\;b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(';'), QLatin1String("\\;"));
    text.replace(QLatin1Char(','), QLatin1String("\\,"));
    // A CR LF pair and a lone LF each become one escaped mark, and a remaining CR is dropped, so
    // no raw line break from the text can begin a new calendar property.
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

QString icsTime(const QDateTime& time)
{
    // Converted to UTC because the Z suffix says so: 2025-03-01T10:00:00+03:00 gives
    // 20250301T070000Z.
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

ActionAdapters::ActionAdapters(ChildProcessLauncher& launcher, UrlOpener& urlOpener,
                               QStringList applicationFolders, QString scratchFolder, int launchWatchMs,
                               QObject* parent)
    : QObject(parent), m_launcher(launcher), m_urlOpener(urlOpener),
      m_applications(std::move(applicationFolders)), m_scratchFolder(std::move(scratchFolder)),
      m_launchWatchMs(launchWatchMs)
{}

ActionAdapters::~ActionAdapters() = default;

// The names must match the comparisons in run(); one listed here but not handled there would be
// answered with UNSUPPORTED.
QStringList ActionAdapters::supported()
{
    return {QStringLiteral("open_app"), QStringLiteral("open_url"), QStringLiteral("calendar_event"),
            QStringLiteral("mail_draft")};
}

// Takes its arguments by value, since they must last while openApp() is suspended. This object may
// be destroyed during that wait, so the lines after the branches use locals and no member.
QCoro::Task<ActionOutcome> ActionAdapters::run(QString name, QJsonObject params)
{
    QElapsedTimer clock;
    clock.start();
    ActionOutcome outcome;
    if (name == QLatin1StringView("open_app"))
        outcome = co_await openApp(params);
    else if (name == QLatin1StringView("open_url"))
        outcome = openURL(params);
    else if (name == QLatin1StringView("calendar_event"))
        outcome = calendarEvent(params);
    else if (name == QLatin1StringView("mail_draft"))
        outcome = mailDraft(params);
    else
        outcome = ActionOutcome::failed(kUnsupported);
    // The name can be any string the caller passes, hence the cut to 64 characters. The parameters
    // are left out of the log line.
    qCInfo(lcVoiceLayer).noquote() << QStringLiteral("действие %1: %2 за %3 с")
                                          .arg(name.left(64),
                                               outcome.ok ? QStringLiteral("ok")
                                                          : outcome.error.value_or(QStringLiteral("?")))
                                          .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 2);
    co_return outcome;
}

// Returns the desktop file's path and the name to report, which is the entry's id when it has no
// name. A name with a dot is tried as an entry id first; if that finds nothing, or there is no
// dot, the entries are scanned without regard to case. The name must not be empty, as every entry
// contains an empty text; openApp() refuses that beforehand.
std::optional<std::pair<QString, QString>> ActionAdapters::findApplication(const QString& name)
{
    const DesktopEntryIndex& index = m_applications.entries();
    const auto found = [](const DesktopEntryIndex::Entry& entry) {
        return std::pair{entry.path, entry.name.isEmpty() ? entry.id : entry.name};
    };
    if (name.contains(QLatin1Char('.'))) {
        if (const auto* entry = index.entryWithId(name))
            return found(*entry);
    }
    const QString wanted = name.toLower();
    const DesktopEntryIndex::Entry* partial = nullptr;
    for (const auto& entry : index.entries()) {
        const QString id = entry.id.toLower();
        const QString shown = entry.name.toLower();
        if (id == wanted || shown == wanted) {
            // An exact match replaces an earlier partial one and ends the scan. With "Text Editor"
            // listed before "Editor", "editor" finds "Editor", while "edit" finds "Text Editor",
            // the first that contains it.
            partial = &entry;
            break;
        }
        if (!partial && (id.contains(wanted) || shown.contains(wanted)))
            partial = &entry;
    }
    if (!partial)
        return std::nullopt;
    return found(*partial);
}

// Builds the program and its arguments from the first Exec line of the main group. Field codes are
// removed because no file or address is passed along: "viewer --open %U" gives "viewer" and
// "--open". A returned list is never empty, which openApp() relies on when it takes the first word
// as the program.
std::optional<QStringList> ActionAdapters::execArguments(const QString& desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream stream(&file);
    bool inMainGroup = false;
    QString exec;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for an entry's extra actions, can have Exec lines of
            // their own, which must not be taken for the application's command.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QLatin1String("Exec="))) {
            exec = line.mid(5);
            break;
        }
    }
    QStringList arguments;
    static const QRegularExpression fieldCode(QStringLiteral("%[fFuUdDnNickvm]"));
    for (QString word : QProcess::splitCommand(exec)) {
        word.remove(fieldCode);
        word.replace(QLatin1String("%%"), QLatin1String("%"));
        // A word that was only a field code is empty by now; kept, it would reach the program as
        // an empty argument.
        if (!word.isEmpty())
            arguments.append(word);
    }
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}

// Reports success when the application is still running after m_launchWatchMs, or has ended
// successfully before that. Only a failure within that time can be reported; a later one goes
// unnoticed by the caller.
QCoro::Task<ActionOutcome> ActionAdapters::openApp(QJsonObject params)
{
    const QString name = trimSpacesAndTabs(LenientJson::string(params, QLatin1StringView("app"), {}));
    if (name.isEmpty())
        co_return ActionOutcome::failed(kBadArgs);
    const auto application = findApplication(name);
    if (!application)
        co_return ActionOutcome::failed(kNotFound, name);
    const auto arguments = execArguments(application->first);
    if (!arguments)
        co_return ActionOutcome::failed(kFailed, QStringLiteral("no command in the entry"));

    ChildProcessLaunch launch;
    launch.program = arguments->first();
    launch.arguments = arguments->mid(1);
    launch.environment = QProcessEnvironment::systemEnvironment();
    launch.workingDirectory = QDir::homePath();
    launch.input = ChildChannel::Null;
    launch.output = ChildChannel::Null;
    launch.error = ChildChannel::Null;
    launch.stopWholeGroup = false;
    // The user's application, not ours: it must not die with Kestro, unsaved work and all.
    launch.detached = true;
    auto child = m_launcher.start(launch);
    auto* process = child.get();
    // The list owns the handle rather than this coroutine, because the application normally runs
    // on after the outcome is returned. The plain pointer serves to connect the signal and to find
    // the entry again.
    m_launched.push_back(std::move(child));

    QPointer self(this);
    // Settled by the child's end or by the watch timer. It is shared so that it lives as long as
    // either callback may still use it.
    const auto early = std::make_shared<OneShot<std::optional<ChildExit>>>(std::nullopt);
    // The erase waits for a later turn of the event loop, because the process is still emitting
    // its own signal here and must not be destroyed inside it.
    connect(process, &ChildProcess::finished, this, [this, process, early](const ChildExit& exit) {
        early->resolve(exit);
        // The handle goes once the application has ended.
        QTimer::singleShot(0, this, [this, process] {
            std::erase_if(m_launched, [process](const auto& owned) { return owned.get() == process; });
        });
    });
    QTimer::singleShot(m_launchWatchMs, this, [early] { early->resolve(std::nullopt); });
    const auto exit = co_await early->future();
    if (!self)
        co_return ActionOutcome::failed(kFailed);
    // No exit value means the watch time ran out with the application still running, which counts
    // as success.
    if (exit && !exit->succeeded())
        co_return ActionOutcome::failed(
            kFailed, exit->kind == ChildExit::Kind::FailedToStart ? exit->reason : exit->description());
    co_return ActionOutcome::success({}, application->second);
}

ActionOutcome ActionAdapters::openURL(const QJsonObject& params)
{
    QString text = trimSpacesAndTabs(LenientJson::string(params, QLatin1StringView("url"), {}));
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return ActionOutcome::failed(kBadArgs);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return ActionOutcome::failed(kNoPermission, scheme.left(32));
    if (!m_urlOpener.open(url, {QStringLiteral("http"), QStringLiteral("https")}))
        return ActionOutcome::failed(kFailed);
    return ActionOutcome::success();
}

// Accepts a date and time with whole seconds and a zone. A text without a zone is refused rather
// than read as local time, which could shift the event.
std::optional<QDateTime> ActionAdapters::parseDate(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(Z|[+-]\d{2}:?\d{2})$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString normal = text;
    // Brings the short zone form to the one with a colon: "+0300" becomes "+03:00". The pattern
    // has already ensured that the text is long enough for these positions.
    if (!normal.endsWith(QLatin1Char('Z')) && normal.at(normal.size() - 3) != QLatin1Char(':'))
        normal.insert(normal.size() - 2, QLatin1Char(':'));
    const auto date = QDateTime::fromString(normal, Qt::ISODate);
    // The pattern looks at digits only, so 30 February reaches this check and is refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Writes a file with one event and passes it to the desktop to open. Success therefore means that
// the opener took the file, not that the user saved the event; the returned event_id is the UID
// inside the file.
ActionOutcome ActionAdapters::calendarEvent(const QJsonObject& params)
{
    const auto title = LenientJson::string(params, QLatin1StringView("title"));
    const auto startText = LenientJson::string(params, QLatin1StringView("start"));
    const auto start = startText ? parseDate(*startText) : std::nullopt;
    if (!title || !start)
        return ActionOutcome::failed(kBadArgs);
    // A day of minutes at most per second of a 64-bit count: refuse lengths beyond a year.
    const qint64 minutes =
        LenientJson::integer(params, QLatin1StringView("duration_min")).value_or(kDefaultEventMinutes);
    // 0 is allowed and makes the end equal to the start. The upper limit is 527040 minutes, or
    // 31622400 seconds, so the multiplication below cannot overflow.
    if (minutes < 0 || minutes > 366 * 24 * 60)
        return ActionOutcome::failed(kBadArgs);
    const QDateTime end = start->addSecs(minutes * 60);
    const QString uid = AssistantClient::newID();
    QStringList lines = {QStringLiteral("BEGIN:VCALENDAR"),
                         QStringLiteral("VERSION:2.0"),
                         QStringLiteral("PRODID:-//Kestro//Kes//RU"),
                         QStringLiteral("BEGIN:VEVENT"),
                         QStringLiteral("UID:") + uid,
                         QStringLiteral("DTSTAMP:") + icsTime(QDateTime::currentDateTimeUtc()),
                         QStringLiteral("DTSTART:") + icsTime(*start),
                         QStringLiteral("DTEND:") + icsTime(end),
                         QStringLiteral("SUMMARY:") + icsText(*title)};
    if (const auto notes = LenientJson::string(params, QLatin1StringView("notes")))
        lines.append(QStringLiteral("DESCRIPTION:") + icsText(*notes));
    lines << QStringLiteral("END:VEVENT") << QStringLiteral("END:VCALENDAR");

    if (!AppPaths::ensureFolder(m_scratchFolder, true))
        return ActionOutcome::failed(kFailed, QStringLiteral("no temporary folder"));
    const QString path = QDir(m_scratchFolder).filePath(QStringLiteral("event-%1.ics").arg(uid));
    QFile file(path);
    // NewOnly fails on an existing file instead of overwriting it. The permissions are narrowed to
    // the owner before the event's text is written, so the text is never in the file under wider
    // ones.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n") < 0) {
        return ActionOutcome::failed(kFailed, file.errorString());
    }
    // Closing flushes the text to the file before another program is asked to read it. The file is
    // left in place afterwards, since that program may read it only after this method has
    // returned.
    file.close();
    if (!m_urlOpener.open(QUrl::fromLocalFile(path), {QStringLiteral("file")}))
        return ActionOutcome::failed(kFailed);
    return ActionOutcome::success(QJsonObject{{QStringLiteral("event_id"), uid}});
}

// Only the body is required: a missing subject or recipient becomes an empty field in the draft.
// Nothing is sent from here; the address is passed to the desktop's mail handler.
ActionOutcome ActionAdapters::mailDraft(const QJsonObject& params)
{
    const auto body = LenientJson::string(params, QLatin1StringView("body"));
    if (!body)
        return ActionOutcome::failed(kBadArgs);
    const QString subject = LenientJson::string(params, QLatin1StringView("subject"), {});
    const QString to = LenientJson::string(params, QLatin1StringView("to"), {});
    // Every field percent-encoded: nothing the server sends can add a header or a parameter.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(to) +
                               "?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(*body);
    // Parsed as already encoded, so the escapes made above stay as they are. A body "a&b=c"
    // travels as "a%26b%3Dc" and remains one value instead of adding a parameter b.
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid() || !m_urlOpener.open(url, {QStringLiteral("mailto")}))
        return ActionOutcome::failed(kFailed);
    return ActionOutcome::success();
}

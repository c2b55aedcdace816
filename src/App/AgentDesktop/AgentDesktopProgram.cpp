/*
 * Runs one command line from words to answer. run parses it and handles help and session start or
 * end without opening a session; other commands open one, and inSession carries them out. There,
 * element commands go straight to the actions, while the rest first have their application
 * resolved, from "--app" or from the last one the session recorded. Windows are listed anew for
 * each lookup, so a stored process number is not enough by itself. Problems come back as failure
 * answers with a code.
 */
#include "App/AgentDesktop/AgentDesktopProgram.h"

#include "App/AgentDesktop/AgentDesktopActions.h"
#include "App/AgentDesktop/AgentDesktopPicture.h"
#include "App/AgentDesktop/AgentDesktopReference.h"
#include "App/AgentDesktop/AgentDesktopSession.h"
#include "App/AgentDesktop/AgentDesktopSnapshot.h"
#include "Platform/DesktopInput.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Commands listed here bypass the application lookup in inSession, so a new command that works on
// a reference has to be added to this list as well as to the actions.
bool isElementCommand(const QString& command)
{
    static const QStringList commands = {QStringLiteral("click"), QStringLiteral("right-click"),
                                         QStringLiteral("focus"), QStringLiteral("set-value"),
                                         QStringLiteral("type"),  QStringLiteral("get"),
                                         QStringLiteral("scroll")};
    return commands.contains(command);
}

// Whether the process runs as this user.
bool isOwnProcess(qint64 pid)
{
    // A process that has ended has no /proc entry, so stat fails and the answer is false.
    struct stat info = {};
    return pid > 0 && ::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &info) == 0 &&
           info.st_uid == ::getuid();
}

} // namespace

// The services are kept as references and must outlive this object and any run still in progress.
AgentDesktopProgram::AgentDesktopProgram(Accessibility& accessibility, DesktopInput& input, InputGrabs& grabs,
                                         ScreenCaptureSource& windows, Mask mask, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_input(input), m_grabs(grabs), m_windows(windows),
      m_mask(std::move(mask))
{}

// The first window that matches fixes the process; later windows can only mark it as shown. For
// "EDITOR" with windows 40 "Editor" minimized, 41 "editor", 40 "Editor" open, the result is
// process 40, shown, and 41 is passed over.
std::optional<AgentDesktopProgram::App> AgentDesktopProgram::findApp(const QString& name)
{
    std::optional<App> found;
    const qint64 own = QCoreApplication::applicationPid();
    for (const DesktopInput::Window& window : m_input.windows()) {
        // Windows without a process number cannot be acted on, and the program never picks itself
        // as the target.
        if (window.processId <= 0 || window.processId == own) {
            continue;
        }
        const bool named =
            name == QString::number(window.processId) ||
            (!window.appName.isEmpty() && window.appName.compare(name, Qt::CaseInsensitive) == 0);
        if (named && !found) {
            // A window without an application name can match only by number, so the number typed
            // becomes its name; appOf relies on that form.
            found = App{window.processId, window.appName.isEmpty() ? name : window.appName, false};
        }
        if (found && window.processId == found->pid && !window.minimized) {
            found->shown = true;
        }
    }
    // A process named by its number is taken as it is where no window manager lists its windows.
    bool isNumber = false;
    const qint64 pid = name.toLongLong(&isNumber);
    if (!found && isNumber && pid > 0 && pid != own &&
        QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) {
        // With no window to judge by, it is marked as shown; otherwise inSession would refuse a
        // snapshot as if the windows were minimized.
        found = App{pid, name, true};
    }
    return found;
}

std::optional<AgentDesktopProgram::App> AgentDesktopProgram::appOf(const AgentDesktopArguments& arguments,
                                                                   const AgentDesktopSession& session)
{
    // An explicit name that finds nothing gives an empty result and does not fall back to the last
    // application, so a mistyped name cannot send an action elsewhere.
    if (const std::optional<QString> name = arguments.value(QStringLiteral("--app"))) {
        return findApp(*name);
    }
    const auto last = session.lastApp();
    // Cheap checks on the recorded process before the window list is read: it must still exist,
    // belong to this user and not be this program.
    if (!last || last->first == QCoreApplication::applicationPid() || !isOwnProcess(last->first)) {
        return std::nullopt;
    }
    // The session file names the application; it counts only when that process shows a window of
    // the application of that name now.
    const QString& name = last->second;
    std::optional<App> found;
    for (const DesktopInput::Window& window : m_input.windows()) {
        // The name is compared as well because process numbers are reused: a different program may
        // now run under the recorded one. An unnamed window matches when the recorded name is the
        // number itself, as findApp stores it.
        const bool same = window.processId == last->first &&
                          (window.appName.compare(name, Qt::CaseInsensitive) == 0 ||
                           (window.appName.isEmpty() && name == QString::number(last->first)));
        // A minimized window is accepted only as a first match, and an open one replaces it, so
        // shown ends up true if any matching window is open.
        if (same && (!found || !window.minimized)) {
            found = App{last->first, name, !window.minimized};
        }
    }
    return found;
}

// Needs no open session. run passes only the two session commands, so whatever is not a start is
// handled as an end.
AgentDesktopAnswer AgentDesktopProgram::sessionCommand(const AgentDesktopArguments& arguments)
{
    if (arguments.command() == QLatin1String("session start")) {
        const QString name =
            arguments.value(QStringLiteral("--name")).value_or(QStringLiteral("agent-desktop"));
        // The name is cut to 80 characters here and in the answer alike, so the caller sees the
        // name that was used.
        const std::unique_ptr<AgentDesktopSession> session = AgentDesktopSession::start(name.left(80));
        if (!session) {
            return AgentDesktopAnswer::failure(QStringLiteral("SESSION_UNAVAILABLE"),
                                               QStringLiteral("нет личной временной папки для сеанса"));
        }
        return AgentDesktopAnswer::success(QJsonObject{
            {QStringLiteral("activation"), QJsonObject{{QStringLiteral("value"), session->value()}}},
            {QStringLiteral("name"), name.left(80)},
            {QStringLiteral("cursor"), false}});
    }
    // The value's form is checked before end receives it, since it comes straight from the command
    // line.
    if (arguments.positional().size() != 1 || !AgentDesktopSession::isValue(arguments.positional().first())) {
        return AgentDesktopAnswer::badArguments(QStringLiteral("нужно: session end ЗНАЧЕНИЕ"));
    }
    return AgentDesktopAnswer::success(
        QJsonObject{{QStringLiteral("ended"), AgentDesktopSession::end(arguments.positional().first())}});
}

QCoro::Task<AgentDesktopAnswer> AgentDesktopProgram::run(QStringList words,
                                                         std::optional<QString> sessionValue)
{
    QString problem;
    const std::optional<AgentDesktopArguments> arguments = AgentDesktopArguments::parse(words, problem);
    if (!arguments) {
        co_return AgentDesktopAnswer::badArguments(problem);
    }
    const QString& command = arguments->command();
    if (command.isEmpty()) {
        co_return AgentDesktopAnswer::badArguments(
            QStringLiteral("нет команды (справка: agent-desktop skills get desktop)"));
    }
    if (command == QLatin1String("skills get")) {
        // value(0) gives a default string when no topic was typed, where first() would need a
        // non-empty list.
        const std::optional<QString> content =
            AgentDesktopReference::content(arguments->positional().value(0));
        co_return content
            ? AgentDesktopAnswer::success(QJsonObject{{QStringLiteral("content"), *content}})
            : AgentDesktopAnswer::badArguments(QStringLiteral("нужно: skills get desktop|platform"));
    }
    if (command == QLatin1String("session start") || command == QLatin1String("session end")) {
        co_return sessionCommand(*arguments);
    }
    // A malformed value is a usage error and is refused before open sees it; an absent one is
    // passed on as absent.
    if (sessionValue && !AgentDesktopSession::isValue(*sessionValue)) {
        co_return AgentDesktopAnswer::badArguments(
            QStringLiteral("AGENT_DESKTOP_SESSION — не значение сеанса"));
    }
    const std::unique_ptr<AgentDesktopSession> session = AgentDesktopSession::open(sessionValue);
    if (!session) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("SESSION_UNAVAILABLE"),
                                              QStringLiteral("сеанс занят или нет личной временной папки"));
    }
    // Kept apart from the failure above so the caller can tell a session that has ended from one
    // that is busy or has no folder.
    if (!session->exists()) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("SESSION_NOT_FOUND"),
                                              QStringLiteral("сеанс закончился — начни новый"));
    }
    // Awaited here because inSession holds the session by reference: the session lives in this
    // coroutine's frame and must stay until the command is done.
    co_return co_await inSession(*arguments, *session);
}

QCoro::Task<AgentDesktopAnswer> AgentDesktopProgram::inSession(AgentDesktopArguments arguments,
                                                               AgentDesktopSession& session)
{
    const QString command = arguments.command();
    // Lives in this frame, so the calls on it below are awaited before returning; handing back an
    // unfinished task would leave it with a destroyed object.
    AgentDesktopActions actions(m_accessibility, m_input, m_grabs, m_windows, session, m_mask);
    if (isElementCommand(command)) {
        co_return co_await actions.onElement(arguments);
    }
    // Remembered separately because a missing application means different things: with "--app" the
    // name was not found, without it there is no usable last application.
    const bool named = arguments.has(QStringLiteral("--app"));
    const std::optional<App> app = appOf(arguments, session);
    const auto actedApp = app ? std::optional(AgentDesktopActions::App{app->pid, app->name}) : std::nullopt;
    if (command == QLatin1String("mouse-click") || command == QLatin1String("mouse-move")) {
        // Only a named application that is missing is refused here; without "--app" the empty
        // value goes on to pointer, which receives it as an optional.
        if (named && !app) {
            co_return AgentDesktopAnswer::failure(QStringLiteral("APP_NOT_FOUND"),
                                                  QStringLiteral("нет приложения с таким окном"));
        }
        co_return co_await actions.pointer(arguments, actedApp);
    }
    // Tested before the application, so a mistyped command is reported as unknown and not as
    // lacking "--app".
    if (command != QLatin1String("snapshot") && command != QLatin1String("screenshot") &&
        command != QLatin1String("press")) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("UNKNOWN_COMMAND"),
                                              QStringLiteral("нет команды «%1»").arg(command.left(40)));
    }
    // A snapshot or screenshot must name its application, while press may use the last one.
    if (!named && command != QLatin1String("press")) {
        co_return AgentDesktopAnswer::badArguments(QStringLiteral("нужно: %1 --app ИМЯ").arg(command));
    }
    if (!app) {
        co_return named || command == QLatin1String("press")
            ? AgentDesktopAnswer::failure(
                  QStringLiteral("APP_NOT_FOUND"),
                  named ? QStringLiteral("нет приложения с таким окном")
                        : QStringLiteral("нет приложения: сначала snapshot или --app ИМЯ"))
            : AgentDesktopAnswer::badArguments(QStringLiteral("нужно: %1 --app ИМЯ").arg(command));
    }
    // Handled before the check for shown windows, so a minimized application does not stop press
    // at this point.
    if (command == QLatin1String("press")) {
        if (arguments.positional().size() != 1) {
            co_return AgentDesktopAnswer::badArguments(QStringLiteral("нужно: press КЛАВИШИ"));
        }
        co_return co_await actions.press(arguments.positional().first(), *actedApp);
    }
    if (!app->shown) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("WINDOW_NOT_FOUND"),
                                              QStringLiteral("окна приложения свёрнуты"));
    }
    if (command == QLatin1String("screenshot")) {
        if (arguments.positional().size() != 1) {
            co_return AgentDesktopAnswer::badArguments(
                QStringLiteral("нужно: screenshot --app ИМЯ /полный/путь.png"));
        }
        // Not a coroutine: it waits in place for the frame and holds this thread meanwhile.
        co_return AgentDesktopPicture::take(m_windows, m_input, app->pid, arguments.positional().first());
    }
    AgentDesktopSnapshot::Options options;
    options.bounds = arguments.has(QStringLiteral("--include-bounds"));
    if (const std::optional<QString> depth = arguments.value(QStringLiteral("--max-depth"))) {
        bool ok = false;
        options.maxDepth = depth->toInt(&ok);
        // toInt yields 0 for text that is not a number, and ok is tested too, so "abc", "0" and
        // "65" are all refused, while 1 and 64 are accepted.
        if (!ok || options.maxDepth < 1 || options.maxDepth > 64) {
            co_return AgentDesktopAnswer::badArguments(QStringLiteral("--max-depth: от 1 до 64"));
        }
    }
    // Finding no capturable window is not an error: the snapshot then goes ahead with
    // options.window left at its default.
    if (const auto window = AgentDesktopPicture::frontWindow(m_windows, m_input, app->pid)) {
        options.window = window->geometry;
    }
    co_return co_await AgentDesktopSnapshot::take(m_accessibility, session, app->pid, app->name, options,
                                                  m_mask);
}

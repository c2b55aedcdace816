/*
 * Lets a developer drive the UI actuator over the session bus and read the outcome in files. Three
 * signals carry one string each: "observe" writes an application's element tree, "act" runs a JSON
 * action and then writes the tree as it stands afterwards, "say" passes a phrase to the handler in
 * m_say and logs the reply. Nothing is heard until install() has connected all three, which takes
 * a development build and the setting. The slots start coroutines and return at once, so each
 * coroutine checks that the object still lives after every wait.
 */
#include "Services/DesktopTool/ComputerControlDebug.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Platform/AppPaths.h"
#include "Platform/DesktopInput.h"
#include "Platform/PrivateFile.h"
#include "Platform/UserDefaults.h"
#include "Services/UIActuation/UIActionTable.h"
#include "Services/UIActuation/UIActuator.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>

#include <chrono>

KESTRO_LOGGING_CATEGORY(lcDebugHooks, "ComputerControl")

namespace {

constexpr int kDataShown = 3000;
// Time for the application to redraw after an action, so that the observation that follows shows
// its effect.
constexpr std::chrono::milliseconds kAfterAction{450};

// The signal's first argument when it is a string; nothing otherwise.
std::optional<QString> textOf(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The type has to be QString exactly. QVariant would turn a number into text too, and a signal
    // with a wrong argument would then look like a request.
    if (arguments.isEmpty() || arguments.first().metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    return arguments.first().toString();
}

QString seconds(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace

ComputerControlDebug::ComputerControlDebug(UserDefaults& defaults, UIActuator& actuator, DesktopInput& input,
                                           QString observeFolder, QDBusConnection bus, bool developmentBuild,
                                           QObject* parent)
    : QObject(parent), m_defaults(defaults), m_actuator(actuator), m_input(input),
      m_folder(std::move(observeFolder)), m_bus(std::move(bus)), m_developmentBuild(developmentBuild)
{}

// Can be called again: once installed it returns true without connecting a second time, which
// would make each signal arrive twice. With the setting off or outside a development build it
// connects nothing and returns false.
bool ComputerControlDebug::install()
{
    if (!m_developmentBuild || !m_defaults.boolValue(QString::fromLatin1(kSettingKey), false) ||
        m_installed) {
        return m_installed;
    }
    const QString interface = QString::fromLatin1(kInterface);
    // The empty service and path match any sender and any object, so a signal is picked out by
    // interface and name alone. The slots are looked up by their text, so renaming one breaks the
    // connection at run time, not at build time.
    const bool observing = m_bus.connect(QString(), QString(), interface, QStringLiteral("observe"), this,
                                         SLOT(observeSignal(QDBusMessage)));
    const bool acting = m_bus.connect(QString(), QString(), interface, QStringLiteral("act"), this,
                                      SLOT(actSignal(QDBusMessage)));
    const bool saying = m_bus.connect(QString(), QString(), interface, QStringLiteral("say"), this,
                                      SLOT(saySignal(QDBusMessage)));
    m_installed = observing && acting && saying;
    if (m_installed) {
        qCInfo(lcDebugHooks, "debug observe: слушаю io.kestro.debug.observe / act / say");
    } else {
        qCWarning(lcDebugHooks, "debug hooks: the session bus refused the signals");
    }
    return m_installed;
}

void ComputerControlDebug::observeSignal(const QDBusMessage& message)
{
    const std::optional<QString> text = textOf(message);
    // An empty string is treated like a missing argument: no application is named.
    dump(text && !text->isEmpty() ? text : std::nullopt);
}

void ComputerControlDebug::actSignal(const QDBusMessage& message)
{
    act(textOf(message).value_or(QString()));
}

void ComputerControlDebug::saySignal(const QDBusMessage& message)
{
    say(textOf(message).value_or(QString()));
}

// Finds an application by one of its windows, so a process without a window counts as not running.
// Case is ignored, the first match wins, and 0 means none.
qint64 ComputerControlDebug::findApplication(const QString& name)
{
    for (const DesktopInput::Window& window : m_input.windows()) {
        if (window.processId > 0 && window.appName.compare(name, Qt::CaseInsensitive) == 0) {
            return window.processId;
        }
    }
    return 0;
}

// The request is a name with an optional mark after "#". "Files" gives the usual observation,
// "Files#raw" the raw tree and "Files#rawe" the enhanced one, which contains "#raw" as well and so
// passes both tests.
QCoro::Task<void> ComputerControlDebug::dump(std::optional<QString> request)
{
    QPointer self(this);
    const QString text = request.value_or(QString());
    const bool raw = text.contains(QLatin1String("#raw"));
    const QString name = text.section(QLatin1Char('#'), 0, 0);
    // The name becomes part of a file name further down, and a slash would lead out of the folder.
    if (!name.isEmpty() && name.contains(QLatin1Char('/'))) {
        co_return;
    }
    const qint64 pid = name.isEmpty() ? 0 : findApplication(name);
    if (!name.isEmpty() && pid == 0) {
        write(QStringLiteral("not-running"), name);
        co_return;
    }
    // The raw tree needs a named application: a bare "#raw" has pid 0 and falls through to the
    // usual observation.
    if (raw && pid > 0) {
        const bool enhanced = text.contains(QLatin1String("#rawe"));
        const QString tree = co_await m_actuator.rawTree(pid, enhanced);
        if (self) {
            write(tree + QLatin1Char('\n'), name + QStringLiteral(".raw"));
        }
        co_return;
    }
    const UIObservation seen = co_await m_actuator.observe(pid);
    if (!self) {
        co_return;
    }
    const qsizetype characters = graphemeCount(seen.tree);
    const QString heading =
        QStringLiteral("# %1 · элементов %2 (+%3 за лимитом) · %4 симв. ≈ %5 ток. · %6 с · AX %7\n")
            .arg(seen.app)
            .arg(seen.shown)
            .arg(seen.skipped)
            .arg(characters)
            .arg(characters / 3)
            .arg(seconds(seen.readTime), seen.axTrusted ? QStringLiteral("есть") : QStringLiteral("НЕТ"));
    write(heading + seen.tree + QLatin1Char('\n'), seen.bundleID.isEmpty() ? seen.app : seen.bundleID);
}

// Expects an object such as {"action": "click", "params": {"el": 12}}. Missing "params" become an
// empty object, while a missing or non-text "action" is reported as BAD_JSON together with the
// input.
QCoro::Task<void> ComputerControlDebug::act(QString json)
{
    QPointer self(this);
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonValue action = document.object().value(QLatin1String("action"));
    if (!document.isObject() || !action.isString()) {
        write(QStringLiteral("BAD_JSON: ") + json + QLatin1Char('\n'), QStringLiteral("act"));
        co_return;
    }
    const QString name = action.toString();
    const QJsonObject params = document.object().value(QLatin1String("params")).toObject();
    const UIActionResult result = co_await m_actuator.run(name, params);
    if (!self) {
        co_return;
    }
    // Only actions that the table marks as settling get the pause; the others are observed at
    // once.
    if (UIActionTable::settles(name)) {
        co_await pauseFor(kAfterAction);
        if (!self) {
            co_return;
        }
    }
    // Observed after a failed action too, so the report shows what state it left behind.
    const UIObservation after = co_await m_actuator.observe(0);
    if (!self) {
        co_return;
    }
    QString report =
        QStringLiteral("# %1 → %2 %3\n")
            .arg(name, result.ok ? QStringLiteral("ok") : QStringLiteral("ОШИБКА ") + result.error,
                 result.detail);
    if (!result.data.isEmpty()) {
        const QString data = QString::fromUtf8(QJsonDocument(result.data).toJson(QJsonDocument::Indented));
        // Cuts only the action's data; the tree below is written in full.
        report += QStringLiteral("data: ") + data.left(kDataShown) + QLatin1Char('\n');
    }
    report += QStringLiteral("# после: %1 · элементов %2 · %3 с\n")
                  .arg(after.app)
                  .arg(after.shown)
                  .arg(seconds(after.readTime));
    report += after.tree + QLatin1Char('\n');
    write(report, QStringLiteral("act"));
}

// Does nothing until a handler is set. The user's line is logged before the wait, so it stays in
// the log even if no reply comes.
QCoro::Task<void> ComputerControlDebug::say(QString text)
{
    QPointer self(this);
    if (!m_say || text.isEmpty()) {
        co_return;
    }
    log(QStringLiteral("user: ") + text);
    // The copy lives in the coroutine's frame, so the function being run survives if m_say is
    // replaced or this object goes away during the wait.
    Say say = m_say;
    const QString reply = co_await say(text);
    if (self) {
        log(QStringLiteral("reply: ") + reply);
    }
}

void ComputerControlDebug::log(const QString& text)
{
    // The time is UTC, as the "Z" says, and carries no date.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('Z');
    const QByteArray line = (stamp + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
    if (!AppPaths::ensureFolder(m_folder, true)) {
        return;
    }
    const QString path = m_folder + QStringLiteral("/say.log");
    // Appending through a link would put the lines into whatever file it points to, so in that
    // case nothing is logged.
    if (QFileInfo(path).isSymLink()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;
    }
    // Set before the line is written, so that a newly created log is limited to its owner before
    // it holds any text.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(line);
}

// Takes a bare name without folder or extension; one with a slash, which an application's own name
// may contain, is dropped without a message.
void ComputerControlDebug::write(const QString& text, const QString& name)
{
    if (name.contains(QLatin1Char('/')) || !AppPaths::ensureFolder(m_folder, true)) {
        return;
    }
    (void)PrivateFile::write(m_folder + QLatin1Char('/') + name + QStringLiteral(".txt"), text.toUtf8());
}

/*
 * Follows the application in front and keeps its focus, processes, recent files and a bounded list
 * of events. A window change leads to observe(), which sets the target and starts a rescan;
 * accessibility events pass through kindOf, readEvent and received before they reach push. Process
 * scans run on the worker pool and come back to apply, which announces differences and points the
 * file watcher at the projects found. Generation tickets let a result be dropped when a stop or a
 * newer scan has overtaken it. Window and accessibility events are ignored unless the engine is
 * started.
 */
#include "Services/ContextEngine/ContextEngine.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Platform/Accessibility.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/WindowFrameSource.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "Services/ContextEngine/WorkerTask.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcContext, "VoiceLayer")

namespace {

const QString kApplicationKind = QStringLiteral("приложение");

// Maps an accessibility event to the label it gets in the event list. An empty detail accepts any
// detail of that event name.
struct EventKind
{
    QString name;
    QString detail;
    QString kind;
};

const QList<EventKind>& eventKinds()
{
    static const QList<EventKind> kinds{
        {QStringLiteral("object:state-changed"), QStringLiteral("focused"), QStringLiteral("фокус")},
        {QStringLiteral("window:activate"), {}, QStringLiteral("окно")},
        {QStringLiteral("object:text-selection-changed"), {}, QStringLiteral("выделение")},
        {QStringLiteral("object:property-change"), QStringLiteral("accessible-name"),
         QStringLiteral("заголовок")},
    };
    return kinds;
}

} // namespace

ContextEngine::ContextEngine(Services services, QObject* parent)
    : QObject(parent), m_services(services), m_scanner(services.processes),
      m_git(services.children, services.gitProgram), m_fileWatcher(services.files)
{
    // With two threads a process scan can run beside a screen read instead of queueing behind it.
    m_workers.setMaxThreadCount(2);
    m_processPoll.setInterval(kProcessPollMs);
    // Polled scans announce started and finished processes; the scan made by observe() does not.
    connect(&m_processPoll, &QTimer::timeout, this, [this] { rescan(true); });
    m_recognitionRest.setSingleShot(true);
    m_recognitionRest.setInterval(services.recognitionRest);
    // capture() starts this timer after each screen read. The release runs on the pool, so it does
    // not hold up the thread the timer fires on.
    connect(&m_recognitionRest, &QTimer::timeout, this, [this] {
        ScreenReader* reader = &m_services.screen;
        m_workers.start([reader] { reader->releaseRecognition(); });
    });
    connect(&m_fileWatcher, &FileWatcher::filesChanged, this, &ContextEngine::filesChanged);
    connect(&m_fileWatcher, &FileWatcher::tooLarge, this, [](const QString& root, int folders) {
        qCWarning(lcContext) << "файлы: проект больше, чем можно отследить; слежу за" << folders
                             << "папками в" << root;
    });
    connect(&m_services.accessibility, &Accessibility::objectEvent, this, &ContextEngine::objectEvent);
    connect(&m_services.windows, &ActiveWindowTracker::activeWindowChanged, this,
            &ContextEngine::activeWindowChanged);
}

ContextEngine::~ContextEngine()
{
    stop();
    // Queued work holds a pointer to the screen reader and returns its results through the pool,
    // so destruction waits until the pool is idle.
    m_workers.waitForDone();
}

std::optional<QString> ContextEngine::kindOf(const AccessibleEvent& event)
{
    // "object:state-changed" with the detail "focused" gives "фокус"; the same name with another
    // detail matches no entry and gives nothing.
    for (const EventKind& kind : eventKinds()) {
        if (kind.name == event.kind && (kind.detail.isEmpty() || kind.detail == event.detail)) {
            return kind.kind;
        }
    }
    return std::nullopt;
}

void ContextEngine::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    // Event reads begun before this start carry an older ticket, so readEvent drops their replies.
    m_startGeneration.next();
    watchAccessibilityEvents();
    // The processes are those of the application observed: none observed, none are looked at.
    if (m_target)
        m_processPoll.start();
    // The window already in front is observed at once, as no change signal needs to come for it.
    if (const auto window = m_services.windows.activeWindow(); window && !window->isOwnProcess) {
        observe(*window);
    }
}

void ContextEngine::stop()
{
    if (!m_started) {
        return;
    }
    m_started = false;
    // Work already on its way (a rescan, an event read) is dropped when it comes back.
    m_startGeneration.invalidate();
    m_scanGeneration.invalidate();
    m_processPoll.stop();
    // With pid 0 objectEvent ignores what arrives. m_target is kept, so capture() can still use it
    // after a stop and start() resumes the poll for it.
    m_observedPid = 0;
    m_knownProcesses.clear();
    m_knownOrder.clear();
    m_fileWatcher.stop();
}

void ContextEngine::watchAccessibilityEvents()
{
    // The flag is not reset by stop(), so a restart does not subscribe again; while stopped,
    // events are filtered out in objectEvent.
    if (m_eventsWatched) {
        return;
    }
    m_eventsWatched = true;
    QStringList names;
    for (const EventKind& kind : eventKinds()) {
        // Entries may share an event name and differ only in detail, so each name is subscribed to
        // once.
        if (!names.contains(kind.name)) {
            names.append(kind.name);
            static_cast<void>(m_services.accessibility.watchEvents(kind.name));
        }
    }
}

ContextEngine::Target ContextEngine::targetOf(const ActiveWindowInfo& window)
{
    Target target;
    target.pid = qint32(window.pid);
    // Identity prefers the desktop id, the name prefers the window class: id "org.example.Editor"
    // with class "editor" gives that id as identity and "editor" as name. With neither, identity
    // is empty and the name is "?".
    target.identity = !window.desktopId.isEmpty()     ? std::optional(window.desktopId)
                      : !window.wmClassName.isEmpty() ? std::optional(window.wmClassName)
                                                      : std::nullopt;
    target.name =
        !window.wmClassName.isEmpty() ? window.wmClassName : target.identity.value_or(QStringLiteral("?"));
    // Only a null title counts as unknown; an empty one is kept as a title.
    if (!window.title.isNull()) {
        target.windowTitle = window.title;
    }
    return target;
}

void ContextEngine::activeWindowChanged()
{
    if (!m_started) {
        return;
    }
    const auto window = m_services.windows.activeWindow();
    // The program's own window does not replace the target, so capture() still describes the
    // application the user came from. The flag makes the return to that application a fresh
    // observation.
    if (window && window->isOwnProcess) {
        m_targetLeft = true;
        return;
    }
    if (!window || window->pid <= 0) {
        return;
    }
    // m_targetLeft must be false here: after a visit to the program's own window even the same pid
    // goes on to observe().
    if (m_target && m_target->pid == window->pid && m_focus && !m_targetLeft) {
        // Another window of the application in front, or a new title: only the title follows.
        if (m_focus->windowTitle != std::optional(window->title)) {
            FocusInfo focus = *m_focus;
            focus.windowTitle = window->title;
            m_target->windowTitle = window->title;
            setFocus(focus);
        }
        return;
    }
    observe(*window);
}

void ContextEngine::observe(const ActiveWindowInfo& window)
{
    const Target target = targetOf(window);
    // Set before rescan() below, which returns at once without a target and takes its pid from it.
    m_target = target;
    m_targetLeft = false;
    push(target.name, kApplicationKind, target.identity.value_or(QString()));
    setFocus(FocusInfo{target.pid, target.name, target.identity, target.windowTitle});
    // The known processes belong to the previous application. Clearing them and scanning silently
    // makes the new application's running processes the baseline, so they are not announced as
    // started.
    m_knownProcesses.clear();
    m_knownOrder.clear();
    rescan(false);
    if (!m_processPoll.isActive())
        m_processPoll.start();
    m_observedPid = target.pid;
    m_observedName = target.name;
}

void ContextEngine::setFocus(std::optional<FocusInfo> focus)
{
    assignAndEmit(this, m_focus, std::move(focus), &ContextEngine::focusChanged);
}

void ContextEngine::push(const QString& app, const QString& kind, const QString& detail)
{
    // Newest first; received() relies on this when it compares with the first event.
    m_events.prepend(ContextEvent{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), app, kind,
                                  leftGraphemes(detail, kMaxDetailCharacters)});
    Q_EMIT eventsChanged(m_events);
    // When the list is full, listeners are told twice: first with kMaxEvents + 1 entries, then
    // with the oldest one cut off.
    if (m_events.size() > kMaxEvents) {
        m_events.resize(kMaxEvents);
        Q_EMIT eventsChanged(m_events);
    }
}

void ContextEngine::objectEvent(const AccessibleEvent& event)
{
    if (!m_started || m_observedPid == 0) {
        return;
    }
    if (const auto kind = kindOf(event)) {
        readEvent(*kind, event.source);
    }
}

// objectEvent starts this without awaiting it, so the arguments are values: the event they came
// from may be gone after the first suspension.
QCoro::Task<> ContextEngine::readEvent(QString kind, AccessibleRef source)
{
    QPointer self(this);
    const auto ticket = m_startGeneration.current();
    const qint32 pid = m_observedPid;
    struct Read
    {
        bool ours = false;
        QString role;
        QString title;
    };
    auto reply =
        co_await m_services.accessibility.request<Read>(kEventReadLimit, [source, pid](AccessibleTree& tree) {
            Read read;
            // Events of other applications arrive here as well; role and name are read only when
            // the source belongs to the observed process.
            read.ours = tree.processId(source) == std::optional<qint64>(pid);
            if (read.ours) {
                read.role = tree.roleName(source).value_or(QString());
                read.title = tree.name(source).value_or(QString());
            }
            return read;
        });
    // The reply is dropped if the engine is gone, was stopped or restarted meanwhile, the request
    // failed, or the source was another process.
    if (!self || !m_startGeneration.isCurrent(ticket) || !reply || !reply->ours) {
        co_return;
    }
    received(kind, reply->role, reply->title);
}

void ContextEngine::received(const QString& kind, const QString& role, const QString& title)
{
    // The title comes from the window system and not from the event's element. This runs before
    // the quiet check below, so the title follows even when the event itself is not listed.
    if ((kind == QStringLiteral("окно") || kind == QStringLiteral("заголовок")) && m_focus) {
        const auto window = m_services.windows.activeWindow();
        if (window && window->pid == m_focus->pid && m_focus->windowTitle != std::optional(window->title)) {
            FocusInfo focus = *m_focus;
            focus.windowTitle = window->title;
            setFocus(focus);
        }
    }
    // Only the newest event is compared: a second "фокус" within kSameKindQuietMs is dropped, but
    // one that follows an "окно" is listed.
    if (!m_events.isEmpty() && m_events.first().kind == kind &&
        m_events.first().at.msecsTo(QDateTime::currentDateTimeUtc()) < kSameKindQuietMs) {
        return;
    }
    QStringList parts;
    for (const QString& part : {role, title}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    push(m_observedName, kind, parts.join(QStringLiteral(" · ")));
}

// Runs on a worker thread and so works only on its arguments and its own result, without any
// engine state.
ContextEngine::Scan ContextEngine::scanProcesses(ProcessScanner scanner, qint32 pid)
{
    Scan scan;
    scan.processes = scanner.terminalProcesses(pid);
    for (const ProcessInfoLite& process : scan.processes) {
        if (!process.cwd) {
            continue;
        }
        // Several processes often share a project; each root is listed once, in the order first
        // met.
        if (const auto root = FileWatcher::projectRoot(*process.cwd); root && !scan.roots.contains(*root)) {
            scan.roots.append(*root);
        }
    }
    return scan;
}

QCoro::Task<> ContextEngine::rescan(bool announce)
{
    if (!m_target) {
        co_return;
    }
    QPointer self(this);
    // The newest ticket wins: when two scans overlap, the earlier one fails the check after the
    // wait, whichever finishes first.
    const auto ticket = m_scanGeneration.next();
    const qint32 pid = m_target->pid;
    const ProcessScanner scanner = m_scanner;
    const Scan scan = co_await runOnWorker(m_workers, [scanner, pid] { return scanProcesses(scanner, pid); });
    if (!self || !m_scanGeneration.isCurrent(ticket) || !m_target || m_target->pid != pid) {
        co_return;
    }
    apply(scan, announce);
}

void ContextEngine::apply(const Scan& scan, bool announce)
{
    // The hash has no order of its own, so order keeps the scan's sequence. If a pid occurs twice,
    // its first entry is used.
    QHash<qint32, ProcessInfoLite> current;
    QList<qint32> order;
    for (const ProcessInfoLite& process : scan.processes) {
        if (!current.contains(process.pid)) {
            current.insert(process.pid, process);
            order.append(process.pid);
        }
    }
    // Compares old and new sets: known 10 and 11 with a scan of 11 and 12 announces 12 as started
    // and 10 as finished. Shells are left out of both.
    if (announce) {
        for (const qint32 pid : order) {
            const ProcessInfoLite& process = current[pid];
            if (!m_knownProcesses.contains(pid) && !process.isShell()) {
                push(QStringLiteral("процесс"), QStringLiteral("запущен"), process.command);
            }
        }
        for (const qint32 pid : std::as_const(m_knownOrder)) {
            const ProcessInfoLite& process = m_knownProcesses[pid];
            if (!current.contains(pid) && !process.isShell()) {
                push(QStringLiteral("процесс"), QStringLiteral("завершён"), process.command);
            }
        }
    }
    // Replaced only after both loops, which still need the previous processes to find the
    // differences.
    m_knownProcesses = current;
    m_knownOrder = order;
    // capture() can apply a scan while the engine is stopped; without this test it would set the
    // file watcher going again.
    if (m_started) {
        m_fileWatcher.watch(scan.roots);
    }
    Q_EMIT processesRescanned();
}

void ContextEngine::filesChanged(const QStringList& paths)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& path : paths) {
        // A path already listed moves to the front instead of appearing twice: the list a, b with
        // changes b, c becomes c, b, a.
        m_recentFiles.removeIf([&](const RecentFile& file) { return file.path == path; });
        m_recentFiles.prepend({path, now});
    }
    if (m_recentFiles.size() > kMaxRecentFiles) {
        m_recentFiles.resize(kMaxRecentFiles);
    }
    // The event shows at most three distinct file names, so equal names from different folders
    // appear once.
    QStringList names;
    for (const QString& path : paths) {
        const QString name = ContextText::lastPathComponent(path);
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    push(QStringLiteral("файлы"), QStringLiteral("изменены"), names.mid(0, 3).join(QStringLiteral(", ")));
}

std::optional<QRect> ContextEngine::focusedWindowFrame(qint32 pid) const
{
    if (!m_services.frames) {
        return std::nullopt;
    }
    const std::optional<ActiveWindowInfo> window = m_services.windows.activeWindow();
    // A frame is given only if the front window still belongs to the asked pid; a window id of 0
    // is treated as no window to look up.
    if (!window || window->pid != pid || window->windowId == 0) {
        return std::nullopt;
    }
    return m_services.frames->frame(window->windowId);
}

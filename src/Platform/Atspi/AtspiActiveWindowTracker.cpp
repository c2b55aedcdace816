#include "Platform/Atspi/AtspiActiveWindowTracker.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Accessibility.h"
#include "Platform/DesktopEntryIndex.h"

#include <QCoro/QCoroFuture>
#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcAtspiWindows, "AtspiWindows")

namespace {

const QString kActivate = QStringLiteral("window:activate");
const QString kDeactivate = QStringLiteral("window:deactivate");
const QString kPropertyChange = QStringLiteral("object:property-change");
const QString kNameDetail = QStringLiteral("accessible-name");
const QString kChildrenChanged = QStringLiteral("object:children-changed");
const QString kAddDetail = QStringLiteral("add");
// The path of an application's own object, and of the desktop's, on the accessibility bus.
const QString kObjectRootPath = QStringLiteral("/root");

constexpr std::chrono::milliseconds kReadLimit{1500};
// Bounds of the search for the active window at the start.
constexpr int kMaxApplications = 256;
constexpr int kMaxWindowsPerApplication = 64;

bool isActive(AccessibleTree& tree, const AccessibleRef& window)
{
    const auto states = tree.states(window);
    return states && states->has(AccessibleState::Active);
}

// The window among the desktop's applications that holds the active state.
std::optional<AccessibleRef> findActiveWindow(AccessibleTree& tree)
{
    const auto applications = tree.children(tree.desktop());
    if (!applications) {
        return std::nullopt;
    }
    for (const AccessibleRef& application : applications->mid(0, kMaxApplications)) {
        const auto windows = tree.children(application);
        if (!windows) {
            continue;
        }
        for (const AccessibleRef& window : windows->mid(0, kMaxWindowsPerApplication)) {
            if (isActive(tree, window)) {
                return window;
            }
            if (tree.timedOut()) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

} // namespace

struct AtspiActiveWindowTracker::Read
{
    std::optional<AccessibleRef> window;
    qint64 pid = 0;
    QString title;
    QString applicationName;
};

AtspiActiveWindowTracker::AtspiActiveWindowTracker(Accessibility& accessibility,
                                                   const DesktopEntryIndex& index, qint64 ownPid,
                                                   QObject* parent)
    : ActiveWindowTracker(parent), m_accessibility(accessibility), m_index(index), m_ownPid(ownPid)
{}

AtspiActiveWindowTracker::~AtspiActiveWindowTracker()
{
    stop();
}

bool AtspiActiveWindowTracker::start()
{
    if (m_started) {
        return true;
    }
    m_started = true;
    // The layer emits on its own thread: the events are queued to this object's.
    m_events = connect(&m_accessibility, &Accessibility::objectEvent, this,
                       &AtspiActiveWindowTracker::objectEvent, Qt::QueuedConnection);
    for (const QString& kind : {kActivate, kDeactivate, kPropertyChange, kChildrenChanged}) {
        static_cast<void>(m_accessibility.watchEvents(kind));
    }
    readWindow(std::nullopt);
    return true;
}

void AtspiActiveWindowTracker::stop()
{
    if (!m_started) {
        return;
    }
    m_started = false;
    disconnect(m_events);
    m_reads.invalidate();
    m_windowRef.reset();
    m_window.reset();
}

void AtspiActiveWindowTracker::objectEvent(const AccessibleEvent& event)
{
    if (!m_started) {
        return;
    }
    if (event.kind == kActivate) {
        readWindow(event.source);
        return;
    }
    const bool ours = m_windowRef && *m_windowRef == event.source;
    // The window that takes the place of one let go of may have been made active before its
    // application was on the bus, its own activation unseen: the applications are asked again.
    if (event.kind == kDeactivate && ours) {
        readWindow(std::nullopt);
        return;
    }
    if (event.kind == kPropertyChange && event.detail == kNameDetail && ours) {
        readWindow(event.source);
        return;
    }
    // While no window is known to be active, an application or a window that comes may hold it.
    if (event.kind == kChildrenChanged && event.detail == kAddDetail && !m_windowRef &&
        event.source.path.endsWith(kObjectRootPath)) {
        readWindow(std::nullopt);
    }
}

// Reads the window (found first when none is named) and its application in one request.
QCoro::Task<> AtspiActiveWindowTracker::readWindow(std::optional<AccessibleRef> window)
{
    QPointer self(this);
    const auto ticket = m_reads.next();
    auto reply = co_await m_accessibility.request<Read>(kReadLimit, [window](AccessibleTree& tree) {
        Read read;
        read.window = window ? window : findActiveWindow(tree);
        if (!read.window) {
            return read;
        }
        read.pid = tree.processId(*read.window).value_or(0);
        read.title = tree.name(*read.window).value_or(QString());
        if (const auto application = tree.application(*read.window)) {
            read.applicationName = tree.name(*application).value_or(QString());
        }
        return read;
    });
    if (!self || !m_reads.isCurrent(ticket)) {
        co_return;
    }
    if (!reply) {
        qCDebug(lcAtspiWindows) << "The active window could not be read";
        co_return;
    }
    if (!reply->window) {
        show(std::nullopt, std::nullopt);
        co_return;
    }
    ActiveWindowInfo info;
    info.pid = reply->pid;
    info.title = reply->title;
    info.wmClassName = reply->applicationName;
    info.wmClassInstance = reply->applicationName.toLower();
    info.isOwnProcess = info.pid != 0 && info.pid == m_ownPid;
    if (const auto entry = m_index.find(info.wmClassInstance, info.wmClassName, info.pid)) {
        info.desktopId = entry->id;
    }
    show(reply->window, info);
}

void AtspiActiveWindowTracker::show(std::optional<AccessibleRef> window, std::optional<ActiveWindowInfo> info)
{
    m_windowRef = std::move(window);
    if (info == m_window) {
        return;
    }
    m_window = std::move(info);
    Q_EMIT activeWindowChanged();
}

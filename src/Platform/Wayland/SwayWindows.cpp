/*
 * Keeps a copy of Sway's window list by reading the whole tree again after a change, not by
 * applying the events' contents. An event leads through eventArrived() and askTree() to a tree
 * request; the reply is parsed on a worker and comes back to treeRead(), which replaces m_tree and
 * announces a change. m_treeAsked stays set from the request until the parse is over, and
 * m_treeStale remembers events that came meanwhile. Commands go out on the same connection as the
 * tree requests, so replyArrived() tells the replies apart by type.
 */
#include "Platform/Wayland/SwayWindows.h"

#include "Core/Base/LogCategory.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

KESTRO_LOGGING_CATEGORY(lcSwayWindows, "SwayWindows")

namespace {

constexpr quint32 kWindowEvent = SwayIpcChannel::kEvent | 3U;
constexpr quint32 kWorkspaceEvent = SwayIpcChannel::kEvent | 0U;
constexpr quint32 kShutdownEvent = SwayIpcChannel::kEvent | 6U;

} // namespace

SwayWindows::SwayWindows(QString socketPath, QString sessionSocket, uint user, QObject* parent)
    : CompositorWindows(parent), m_socketPath(std::move(socketPath)),
      m_sessionSocket(std::move(sessionSocket)), m_user(user)
{
    connect(&m_events, &SwayIpcChannel::received, this,
            [this](quint32 type, const QByteArray&) { eventArrived(type); });
    connect(&m_requests, &SwayIpcChannel::received, this, &SwayWindows::replyArrived);
    connect(&m_events, &SwayIpcChannel::closed, this, &SwayWindows::ended);
    connect(&m_requests, &SwayIpcChannel::closed, this, &SwayWindows::ended);
}

SwayWindows::~SwayWindows()
{
    // m_tree is declared after both channels and so is destroyed before them: a closed signal
    // during their destruction would have ended() read a tree that is gone.
    m_events.disconnect(this);
    m_requests.disconnect(this);
}

bool SwayWindows::start()
{
    if (!m_events.open(m_socketPath, m_sessionSocket, m_user) ||
        !m_requests.open(m_socketPath, m_sessionSocket, m_user)) {
        return false;
    }
    // Sent before the first tree request: the other way round, a change between the two would
    // bring no event and the list would stay old until the next one.
    m_events.send(SwayIpcChannel::Subscribe, R"(["window","workspace","shutdown"])");
    askTree();
    qCInfo(lcSwayWindows) << "Following the windows through Sway's IPC socket" << m_socketPath;
    return true;
}

void SwayWindows::activate(quint64 id)
{
    // The comma in the longer command keeps the container criterion for both parts; after a
    // semicolon, focus would no longer be tied to this window.
    const auto hidden =
        std::find_if(m_tree.windows.cbegin(), m_tree.windows.cend(),
                     [id](const Window& window) { return window.id == id && window.minimized; });
    // A window in the scratchpad is shown before it can take the focus.
    command(id, hidden != m_tree.windows.cend() ? QStringLiteral("scratchpad show, focus")
                                                : QStringLiteral("focus"));
}

void SwayWindows::close(quint64 id)
{
    command(id, QStringLiteral("kill"));
}

void SwayWindows::command(quint64 id, const QString& what)
{
    // Looked up in the last tree read, so an id that has left it sends nothing. Container 12 with
    // "focus" becomes "[con_id=12] focus".
    const auto container = m_tree.containers.constFind(id);
    if (container == m_tree.containers.cend()) {
        qCInfo(lcSwayWindows) << "No window" << id << "to" << what;
        return;
    }
    // The container's number is the only thing of the window's that goes into the command.
    m_requests.send(SwayIpcChannel::RunCommand,
                    QStringLiteral("[con_id=%1] %2").arg(*container).arg(what).toUtf8());
}

void SwayWindows::eventArrived(quint32 type)
{
    // The list is emptied on the announcement already; the closed signals that follow find nothing
    // left to clear.
    if (type == kShutdownEvent) {
        ended();
        return;
    }
    if (type == kWindowEvent || type == kWorkspaceEvent) {
        askTree();
    }
}

void SwayWindows::askTree()
{
    // Events during a read are merged: three of them set the flag three times but cause one
    // further read.
    if (m_treeAsked) {
        m_treeStale = true;
        return;
    }
    m_treeAsked = true;
    m_treeStale = false;
    m_requests.send(SwayIpcChannel::GetTree, {});
}

void SwayWindows::replyArrived(quint32 type, const QByteArray& payload)
{
    if (type == SwayIpcChannel::GetTree) {
        treeArrived(payload);
        return;
    }
    if (type != SwayIpcChannel::RunCommand) {
        return;
    }
    // Sway answers with one outcome per command, so "scratchpad show, focus" gives two. A payload
    // that is no array logs nothing.
    for (const QJsonValue& outcome : QJsonDocument::fromJson(payload).array()) {
        if (!outcome.toObject().value(QLatin1String("success")).toBool()) {
            qCWarning(lcSwayWindows) << "Sway refused a window command:"
                                     << outcome.toObject().value(QLatin1String("error")).toString();
        }
    }
}

void SwayWindows::treeArrived(const QByteArray& payload)
{
    auto* watcher = new QFutureWatcher<std::optional<SwayTree>>(&m_parsing);
    // Connected before setFuture(), so that a parse that ends at once is still noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        treeRead(watcher->result());
    });
    // The worker has its own copy of the payload and no pointer to this object, which it may
    // outlive.
    watcher->setFuture(QtConcurrent::run([payload]() -> std::optional<SwayTree> {
        const QJsonDocument document = QJsonDocument::fromJson(payload);
        if (!document.isObject()) {
            return std::nullopt;
        }
        return SwayTree::read(document.object());
    }));
}

void SwayWindows::treeRead(std::optional<SwayTree> tree)
{
    // Cleared first, because askTree() would otherwise only mark the tree stale again. The next
    // read is asked for even when this result is unreadable, in which case the previous list
    // stays.
    m_treeAsked = false;
    if (m_treeStale) {
        askTree();
    }
    if (!tree) {
        qCWarning(lcSwayWindows) << "Sway's tree could not be read";
        return;
    }
    if (tree->nodes >= SwayTree::kMaxNodes) {
        qCWarning(lcSwayWindows) << "Sway's tree holds more than" << SwayTree::kMaxNodes
                                 << "nodes: the windows beyond are left out";
    }
    // Compared before the move. The containers do not count as a change, yet the tree is replaced
    // either way, so command() uses the latest numbers.
    const bool changed = tree->windows != m_tree.windows || tree->active != m_tree.active;
    m_tree = std::move(*tree);
    if (changed) {
        Q_EMIT windowsChanged();
    }
}

void SwayWindows::ended()
{
    if (m_tree.windows.isEmpty() && m_tree.active == 0) {
        return;
    }
    qCInfo(lcSwayWindows) << "Sway is gone: no windows to follow";
    m_tree = {};
    Q_EMIT windowsChanged();
}

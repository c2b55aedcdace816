/*
 * Reads an application's window over the accessibility bus and answers with it as a nested JSON
 * tree whose nodes carry references for later commands. take() does the reading in one bus
 * request, turns each kind of failure into its own code, then stores the elements in the session
 * and saves it before building the answer. tree() rebuilds the nesting from the reader's flat
 * rows, which give only a depth each.
 */
#include "App/AgentDesktop/AgentDesktopSnapshot.h"

#include "App/AgentDesktop/AgentDesktopSession.h"
#include "Platform/Accessibility.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIAppWindows.h"
#include "Services/UIActuation/UIAttributes.h"

#include <QJsonArray>

#include <QCoro/QCoroFuture>

namespace {

// Carries everything out of the bus request, since the tree is available only inside the callback.
// Both flags start as true and are looked up only when the reading went badly.
struct Reading
{
    UIObservation observation;
    QList<UITreeReader::Row> rows;
    bool busEnabled = true;
    bool published = true;
};

// Toolkits place what is not shown (a closed menu's items) far outside every screen.
bool isOnScreen(const QRect& frame)
{
    // Only the top left corner is compared, so a frame at x = -2000 on a monitor to the left still
    // counts as on screen, while one at x = -100000 does not.
    constexpr int kFar = 100000;
    return frame.width() >= 1 && frame.height() >= 1 && std::abs(frame.x()) < kFar &&
           std::abs(frame.y()) < kFar;
}

QJsonObject bounds(const QRect& frame)
{
    return QJsonObject{{QStringLiteral("x"), frame.x()},
                       {QStringLiteral("y"), frame.y()},
                       {QStringLiteral("width"), frame.width()},
                       {QStringLiteral("height"), frame.height()}};
}

// One row's node without its children.
QJsonObject node(const UITreeReader::Row& row, bool isWindow, const UIElementRef& element, int snapshot,
                 const AgentDesktopSnapshot::Options& options, const AgentDesktopSnapshot::Mask& mask)
{
    // Masking comes before clipping: a secret cut in half by the clip might no longer be
    // recognised by the mask.
    const auto text = [&mask](const QString& raw) {
        return UIAttributes::clip(mask(raw), AgentDesktopSnapshot::kMaxText);
    };
    // The reference uses row.number, the key under which the session stores the element, so that
    // AgentDesktopSession::find can resolve it later.
    QJsonObject node{{QStringLiteral("role"), isWindow ? QStringLiteral("window") : row.role.toLower()},
                     {QStringLiteral("ref_id"), AgentDesktopSession::reference(snapshot, row.number)}};
    if (!row.label.isEmpty()) {
        node.insert(QStringLiteral("name"), text(row.label));
    }
    if (!row.help.isEmpty()) {
        node.insert(QStringLiteral("description"), text(row.help));
    }
    // A value equal to the label is left out, as it would only repeat the name.
    if (!row.value.isEmpty() && row.value != row.label) {
        node.insert(QStringLiteral("value"), text(row.value));
    }
    QJsonArray states;
    if (row.focused) {
        states.append(QStringLiteral("focused"));
    }
    if (row.selected) {
        states.append(QStringLiteral("selected"));
    }
    if (!row.enabled) {
        states.append(QStringLiteral("disabled"));
    }
    if (!states.isEmpty()) {
        node.insert(QStringLiteral("states"), states);
    }
    // The caller's window frame, if given, replaces the one read from the bus, but for the window
    // node only.
    const std::optional<QRect> frame = isWindow && options.window ? options.window : element.frame;
    if (options.bounds && frame && isOnScreen(*frame)) {
        node.insert(QStringLiteral("bounds"), bounds(*frame));
    }
    return node;
}

// JSON objects are inserted by value, so a child has to be complete before it goes into its
// parent; later changes would not reach the copy. That is why the nesting is kept as indexes first
// and built here from the leaves up. The recursion is no deeper than the depth limit tree()
// applied.
QJsonObject withChildren(qsizetype index, const QList<QJsonObject>& nodes,
                         const QList<QList<qsizetype>>& children)
{
    QJsonObject built = nodes.at(index);
    if (children.at(index).isEmpty()) {
        return built;
    }
    QJsonArray list;
    for (const qsizetype child : children.at(index)) {
        list.append(withChildren(child, nodes, children));
    }
    built.insert(QStringLiteral("children"), list);
    return built;
}

} // namespace

// Rows with depths 0, 1, 2, 1 become nodes 0 to 3: node 1 goes under 0 and node 2 under 1; the
// last row then cuts the open ancestors back to node 0, so node 3 becomes its second child.
QJsonObject AgentDesktopSnapshot::tree(const QString& app, const QList<UITreeReader::Row>& rows,
                                       const QHash<int, UIElementRef>& elements, int snapshot,
                                       Options options, const Mask& mask)
{
    QList<QJsonObject> nodes;
    QList<QList<qsizetype>> children;
    QList<qsizetype> roots;
    // The open ancestors of the next row: the last row kept at each depth.
    QList<qsizetype> open;
    for (const UITreeReader::Row& row : rows) {
        // The application node is depth 0 of the tree; the reader's depth 0 is the window's level.
        if (row.depth + 1 > options.maxDepth || row.depth > open.size()) {
            // With maxDepth 2, depths 0 and 1 stay and depth 2 goes. The second test drops a row
            // whose parent is not open; without it the resize below would pad the list with zeros
            // and could hang the row under node 0.
            continue;
        }
        // After this the list holds just the row's ancestors, so its last entry is the parent.
        open.resize(row.depth);
        const qsizetype index = nodes.size();
        // Only the very first node can be the window; further rows at depth 0 keep their own role.
        nodes.append(
            node(row, index == 0 && row.depth == 0, elements.value(row.number), snapshot, options, mask));
        // Keeps children parallel to nodes. It has to come before the reference below is taken,
        // because appending may reallocate the list and leave that reference dangling.
        children.append(QList<qsizetype>());
        QList<qsizetype>& siblings = row.depth == 0 ? roots : children[open.last()];
        siblings.push_back(index);
        open.append(index);
    }
    QJsonArray top;
    for (const qsizetype root : std::as_const(roots)) {
        top.append(withChildren(root, nodes, children));
    }
    QJsonObject application{{QStringLiteral("role"), QStringLiteral("application")},
                            {QStringLiteral("name"), UIAttributes::clip(mask(app), kMaxText)}};
    if (!top.isEmpty()) {
        application.insert(QStringLiteral("children"), top);
    }
    return application;
}

// The application name, options and mask are taken by value because the coroutine outlives the
// call at its co_await. The accessibility object and the session are references and must live
// until the task is done.
QCoro::Task<AgentDesktopAnswer> AgentDesktopSnapshot::take(Accessibility& accessibility,
                                                           AgentDesktopSession& session, qint64 pid,
                                                           QString app, Options options, Mask mask)
{
    const auto reply = co_await accessibility.request<Reading>(
        UIActionSupport::kReadTimeLimit, [pid, app, mask](AccessibleTree& tree) {
            Reading reading;
            reading.observation = UITreeReader(tree, mask).read(pid, app, reading.rows);
            // An untrusted reading may mean the bus is switched off or that the application is at
            // fault, so the bus is asked; no answer counts as off.
            if (!reading.observation.axTrusted) {
                reading.busEnabled = tree.isBusEnabled().value_or(false);
            }
            // No rows can mean an application without a tree or one without a window. Looking the
            // application up on the bus separates the two.
            if (reading.rows.isEmpty()) {
                reading.published = UIAppWindows::application(tree, pid).has_value();
            }
            return reading;
        });
    if (!reply) {
        co_return AgentDesktopAnswer::failure(
            QStringLiteral("ACCESSIBILITY_UNAVAILABLE"),
            reply.error() == AccessibilityFailure::TimedOut
                ? QStringLiteral("приложение не ответило по шине специальных возможностей вовремя")
                : QStringLiteral("шина специальных возможностей недоступна"));
    }
    const Reading& reading = *reply;
    // The checks go from the widest cause to the narrowest: desktop accessibility off, then this
    // application not publishing, then no open window. Reordering them would report a missing
    // window when the bus is off.
    if (!reading.observation.axTrusted && !reading.busEnabled) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("ACCESSIBILITY_OFF"),
                                              QStringLiteral("специальные возможности рабочего стола выключены"));
    }
    if (!reading.observation.axTrusted || !reading.published) {
        co_return AgentDesktopAnswer::failure(
            QStringLiteral("APP_NOT_ACCESSIBLE"),
            QStringLiteral("приложение не показывает своё дерево по шине специальных возможностей"));
    }
    if (reading.rows.isEmpty()) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("WINDOW_NOT_FOUND"),
                                              QStringLiteral("у приложения нет открытого окна"));
    }
    // The number is needed before the tree is built, as it is part of every ref_id. All elements
    // of the observation are stored, including those maxDepth leaves out of the printed tree,
    // because the reader is not given the options.
    const int snapshot = session.addSnapshot(pid, app, reading.observation.elements);
    // Without a saved file the next run could not resolve the references, so the tree is withheld
    // rather than answered with dead ones.
    if (!session.save()) {
        co_return AgentDesktopAnswer::failure(QStringLiteral("SESSION_UNAVAILABLE"),
                                              QStringLiteral("не удалось сохранить ссылки сеанса"));
    }
    co_return AgentDesktopAnswer::success(
        QJsonObject{{QStringLiteral("app"), UIAttributes::clip(mask(app), kMaxText)},
                    {QStringLiteral("pid"), pid},
                    {QStringLiteral("window"), UIAttributes::clip(reading.observation.window, kMaxText)},
                    {QStringLiteral("snapshot"), snapshot},
                    {QStringLiteral("elements"), reading.observation.shown},
                    {QStringLiteral("skipped"), reading.observation.skipped},
                    {QStringLiteral("tree"),
                     tree(app, reading.rows, reading.observation.elements, snapshot, options, mask)}});
}

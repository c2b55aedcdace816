/*
 * Runs observations and UI actions one at a time behind a turn. The public observe, run and
 * runAndObserve take the turn and then call the InTurn methods, which must not ask for a turn
 * themselves, as they would wait for their own caller. Inside the turn an enabled outside tool is
 * asked first, and the native path follows when it returns nothing. Observations end up in
 * m_registry, which the action classes share to resolve element numbers. The actuator may be
 * destroyed during an await, so the turn-taking coroutines check a QPointer before they go on with
 * its members.
 */
#include "Services/UIActuation/UIActuator.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"
#include "Services/UIActuation/UIActionTable.h"
#include "Services/UIActuation/UIRawTreeDump.h"
#include "Services/UIActuation/UITableReader.h"
#include "Services/UIActuation/UITreeReader.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroFuture>

KESTRO_LOGGING_CATEGORY(lcComputerControl, "ComputerControl")

using namespace std::chrono_literals;
using namespace UIActionSupport;

namespace {

// The limit is inclusive: a reading that shows 5 elements is repeated, one that shows 6 is kept.
constexpr int kFewElements = 5;

UIActionResult stoppedBeforeStart(const QString& name)
{
    qCInfo(lcComputerControl, "%s: остановлено до начала", qPrintable(name));
    return stoppedResult();
}

} // namespace

// Holds the actuator's turn for as long as it lives, so each way out of a coroutine, early returns
// included, passes the turn on. It is not copyable, because a second copy would end the same turn
// twice. The QPointer makes the end harmless when the actuator has gone first.
class UIActuator::Turn
{
public:
    explicit Turn(UIActuator* owner) : m_owner(owner) {}
    ~Turn()
    {
        if (m_owner) {
            m_owner->endTurn();
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    QPointer<UIActuator> m_owner;
};

// The action classes receive references to m_registry and m_front and a pointer to m_stops, so
// these members must stay declared before them in the class. `mask` has been moved from by then,
// which is why they are given m_mask.
UIActuator::UIActuator(Accessibility& accessibility, DesktopInput& input, InputGrabs& grabs, Mask mask,
                       qint64 ownPid, Timing timing, QObject* parent)
    : QObject(parent), m_accessibility(accessibility), m_mask(std::move(mask)), m_timing(timing),
      m_front(input, grabs, m_registry, ownPid, timing),
      m_elementActions(accessibility, input, m_registry, m_front, m_mask, &m_stops),
      m_inputActions(accessibility, input, m_registry, m_front, timing, &m_stops),
      m_appActions(accessibility, input, m_front, m_mask, &m_stops)
{}

const QStringList& UIActuator::supported()
{
    return UIActionTable::names();
}

bool UIActuator::handles(const QString& name)
{
    return UIActionTable::find(name) != nullptr;
}

// Gives the turn at once when the actuator is free; otherwise the caller queues a promise and
// sleeps until endTurn finishes it. The result is null when the actuator was destroyed meanwhile.
QCoro::Task<std::shared_ptr<UIActuator::Turn>> UIActuator::takeTurn()
{
    QPointer self(this);
    if (m_busy) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> ready = promise->future();
        m_waiting.push_back(promise);
        co_await ready;
        if (!self) {
            co_return std::shared_ptr<Turn>();
        }
    }
    // After a wait the flag is already set by endTurn; this assignment matters to a caller that
    // found the actuator free.
    m_busy = true;
    co_return std::make_shared<Turn>(this);
}

// Called by the Turn destructor. With B and C waiting while A runs, the end of A takes B off the
// queue and leaves the flag set; C stays queued until B's turn ends.
void UIActuator::endTurn()
{
    m_busy = false;
    if (m_waiting.empty()) {
        return;
    }
    const std::shared_ptr<QPromise<void>> next = m_waiting.front();
    m_waiting.pop_front();
    // The next in line takes the turn when it resumes; nobody can slip in before it, because
    // every taker checks m_busy on this thread and the flag is set again before any await.
    m_busy = true;
    next->finish();
}

QCoro::Task<UIObservation> UIActuator::observe(qint64 pid)
{
    QPointer self(this);
    const std::shared_ptr<Turn> turn = co_await takeTurn();
    if (!self) {
        co_return UIObservation{};
    }
    // `turn` stays in this coroutine's frame until the reading is finished, so no action can run
    // in the middle of it.
    co_return co_await observeInTurn(pid);
}

QCoro::Task<UIActionResult> UIActuator::run(QString name, QJsonObject params)
{
    QPointer self(this);
    // The count is read before waiting for the turn. If it is 3 here and a stop raises it to 4
    // while the action is queued, runInTurn sees the difference and does not start it.
    const quint64 asked = m_stops.count();
    const std::shared_ptr<Turn> turn = co_await takeTurn();
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    co_return co_await runInTurn(name, params, asked);
}

QCoro::Task<UIActionResult> UIActuator::runAndObserve(QString name, QJsonObject params,
                                                      std::optional<QString> replyTo)
{
    QPointer self(this);
    const quint64 asked = m_stops.count();
    const std::shared_ptr<Turn> turn = co_await takeTurn();
    if (!self) {
        co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
    }
    // The action, the pause and the observation share one turn, so no other request can change the
    // screen between the action and what is reported about it.
    UIActionResult result = co_await runInTurn(name, params, asked);
    // Nobody waits for the answer of a stopped action any more.
    if (!self || m_stops.count() != asked) {
        co_return result;
    }
    if (UIActionTable::settles(name)) {
        co_await pauseFor(m_timing.afterAction);
        if (!self) {
            co_return result;
        }
    }
    // With pid 0 the target application is chosen anew, since the action may have brought another
    // one to the front.
    const UIObservation observation = co_await observeInTurn(0);
    result.observation = observation.payload(replyTo);
    co_return result;
}

// Takes no turn and stores nothing in the registry, so the element numbers of the last observation
// keep their meaning.
QCoro::Task<QString> UIActuator::rawTree(qint64 pid, bool enhanced, int maxDepth, int maxLines)
{
    QPointer self(this);
    if (enhanced) {
        // Refused or unanswered, the dump still goes ahead, only perhaps with a thinner tree.
        co_await m_accessibility.request<bool>(
            kActionTimeLimit, [](AccessibleTree& tree) { return tree.announceScreenReader(); });
        if (self) {
            co_await pauseFor(m_timing.fullTreeSettle);
        }
        if (!self) {
            co_return QStringLiteral("(нет окон)");
        }
    }
    // The request gets a copy of the mask, because it runs on the accessibility layer's thread and
    // must not reach into this object.
    Mask mask = m_mask;
    const auto reply = co_await m_accessibility.request<QString>(
        kReadTimeLimit, [pid, maxDepth, maxLines, mask](AccessibleTree& tree) {
            return UIRawTreeDump(tree, mask).dump(pid, maxDepth, maxLines);
        });
    co_return reply ? *reply : QStringLiteral("(нет окон)");
}

// One native reading, neither given an id nor stored; observeInTurn does that once it has settled
// on a reading. The lower-cased application name serves as the bundle id.
QCoro::Task<UIObservation> UIActuator::readOnce(qint64 pid, QString app)
{
    Mask mask = m_mask;
    const QString bundleID = app.toLower();
    const auto reply = co_await m_accessibility.request<UIObservation>(
        kReadTimeLimit, [pid, app, bundleID, mask](AccessibleTree& tree) {
            return UITreeReader(tree, mask).read(pid, app, bundleID);
        });
    if (reply) {
        co_return *reply;
    }
    // No bus at all is no access; an application that did not answer in time is not readable now.
    co_return UITreeReader::noAccess(pid, app, bundleID, reply.error() != AccessibilityFailure::Unavailable);
}

QCoro::Task<UIObservation> UIActuator::observeInTurn(qint64 pid)
{
    QPointer self(this);
    // A process that has gone from the desktop is replaced by the application in front.
    const qint64 target = pid > 0 && m_front.isRunning(pid) ? pid : m_front.targetApplication();
    const QString app = target > 0 ? m_front.appName(target) : QStringLiteral("?");
    // Without access to the accessibility bus the outside tool is not asked either.
    const bool askTool =
        m_tool && m_tool->isEnabled() && target > 0 && co_await m_accessibility.isBusEnabled();
    if (!self) {
        co_return UIObservation{};
    }
    if (askTool) {
        std::optional<UIObservation> seen = co_await m_tool->observe(target, app, *this);
        if (!self) {
            co_return UIObservation{};
        }
        if (seen) {
            if (seen->bundleID.isEmpty()) {
                seen->bundleID = app.toLower();
            }
            // Each observation gets a fresh id before it is stored, because
            // UIActionSupport::element compares that id with the one a request names.
            seen->id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            m_registry.store(*seen);
            co_return *seen;
        }
    }
    // The native reading below brings its own element numbers, so the tool must not go on
    // answering for those of an earlier observation.
    if (m_tool) {
        m_tool->forgetElements();
    }
    UIObservation observation = co_await readOnce(target, app);
    // An application that builds its tree lazily numbers almost nothing at first: one more reading.
    if (self && observation.axTrusted && observation.shown <= kFewElements) {
        co_await pauseFor(m_timing.reread);
        if (!self) {
            co_return observation;
        }
        // The second reading replaces the first even if it shows no more, and there is no third.
        observation = co_await readOnce(target, app);
    }
    if (!self) {
        co_return observation;
    }
    // The mask sees one line at a time, so a match cannot run across a line break and merge two
    // lines of the tree.
    QStringList lines = observation.tree.split(u'\n');
    for (QString& line : lines) {
        line = m_mask(line);
    }
    observation.tree = lines.join(u'\n');
    observation.selection = m_mask(observation.selection);
    observation.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Stored only after masking and numbering, so the registry holds the same text and id the
    // caller receives.
    m_registry.store(observation);
    qCInfo(lcComputerControl, "observe %s: %d элементов (+%d за лимитом), %lld симв., %.2f с",
           qPrintable(app), observation.shown, observation.skipped, graphemeCount(observation.tree),
           observation.readTime);
    co_return observation;
}

// Expects the caller to hold the turn. A stop is looked for before the start and again after the
// tool has declined.
QCoro::Task<UIActionResult> UIActuator::runInTurn(QString name, QJsonObject params, quint64 asked)
{
    QPointer self(this);
    if (m_stops.count() != asked) {
        co_return stoppedBeforeStart(name);
    }
    // From here on stopped() compares with this action's count. It must be set before the tool is
    // asked, since the tool can query the stop through the interface it is handed.
    m_stops.beginAction(asked);
    if (m_tool && m_tool->isEnabled()) {
        std::optional<UIActionResult> done = co_await m_tool->run(name, params, *this);
        if (!self) {
            co_return UIActionResult::failure(QStringLiteral("FAILED"), QString());
        }
        // A tool's answer is final, failures included; running the native action as well could do
        // the same thing twice.
        if (done) {
            qCInfo(lcComputerControl, "%s (agent-desktop): %s %s", qPrintable(name),
                   done->ok ? "ok" : qPrintable(done->error), qPrintable(m_mask(done->detail)));
            co_return *done;
        }
        // The stop may have come while the tool was asked.
        if (m_stops.stopped()) {
            co_return stoppedBeforeStart(name);
        }
    }
    co_return co_await runNative(std::move(name), std::move(params));
}

// Aims at the application the stored observation shows, not at whichever is in front now.
QCoro::Task<std::optional<UIAppFront::Front>> UIActuator::takeObservedFront()
{
    return m_front.takeFront(m_front.observedApp());
}

// The road carries the stops, so input sent over it can be refused once a stop has come.
InputRoad UIActuator::road(const UIAppFront::Front& front)
{
    return m_front.road(front, &m_stops);
}

QCoro::Task<bool> UIActuator::bringAppToFront(qint64 pid)
{
    return m_front.bringToFront(pid);
}

QStringList UIActuator::windowTitles(qint64 pid)
{
    return m_front.windowTitles(pid);
}

QCoro::Task<QStringList> UIActuator::menuTitles(qint64 pid)
{
    return m_appActions.menuTitles(pid);
}

// An unanswered request and a table without cells both give an empty list, so the caller cannot
// tell them apart.
QCoro::Task<QList<UITableCell>> UIActuator::tableCells(qint64 pid, int limit)
{
    const auto reply = co_await m_accessibility.request<QList<UITableCell>>(
        kReadTimeLimit, [pid, limit](AccessibleTree& tree) { return UITableReader(tree).cells(pid, limit); });
    co_return reply ? *reply : QList<UITableCell>();
}

// Takes no turn of its own: it is called by runInTurn, and by the outside tool through
// UINativeActions, while the turn is already held.
QCoro::Task<UIActionResult> UIActuator::runNative(QString name, QJsonObject params)
{
    QElapsedTimer timer;
    timer.start();
    const UIActionResult result = co_await UIActionTable::run(
        UIActionHands{m_elementActions, m_inputActions, m_appActions}, name, std::move(params));
    qCInfo(lcComputerControl, "действие %s: %s %s за %.2f с", qPrintable(name),
           result.ok ? "ok" : qPrintable(result.error), qPrintable(m_mask(result.detail)),
           double(timer.elapsed()) / 1000.0);
    co_return result;
}

/*
 * Leads a global shortcuts session through its steps and turns the desktop's Activated and
 * Deactivated signals into key events. createSession() is followed by listShortcuts(), which ends
 * in Bound or goes through bindOrWait() to Unbound or bindShortcuts(). Each step runs in the
 * callback of the answer before it, wrapped by awaited(), whose timer leads to answerMissed() and
 * a new session. m_bindWanted carries the wish for a binding across these steps, and m_down holds
 * the ids of the shortcuts now pressed, so that each reported press can be released.
 */
#include "Platform/Wayland/PortalShortcutKeySource.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcPortalShortcuts, "PortalShortcuts")

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// At most one of these two keys is set: setBoundOnce() removes the one when it writes the other.
const QString kBoundOnceKey = QStringLiteral("globalShortcutsBoundOnce");
const QString kDeclinedKey = QStringLiteral("globalShortcutsDeclined");

// A shortcut as the portal's a(sa{sv}) carries it.
struct ShortcutEntry
{
    QString id;
    QVariantMap properties;
};

// Qt derives the type's D-Bus signature from what is streamed here, so the structure and the order
// of its fields must stay those of (sa{sv}).
QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro has to stand outside any namespace, so the unnamed one is closed above and opened
// again below.
Q_DECLARE_METATYPE(ShortcutEntry)

namespace {

// The shortcuts a portal's answer names, by id, with the desktop's description of their trigger.
QHash<QString, QString> namedTriggers(const QVariantMap& results)
{
    QHash<QString, QString> named;
    // An answer without this entry casts to an empty list, and so names no shortcut.
    const auto entries = qdbus_cast<QList<ShortcutEntry>>(results.value(QStringLiteral("shortcuts")));
    for (const ShortcutEntry& entry : entries) {
        // An entry without a description is still kept, with an empty text: its id alone tells
        // that the desktop holds it.
        named.insert(entry.id, entry.properties.value(QStringLiteral("trigger_description")).toString());
    }
    return named;
}

QDBusMessage portalCall(const QString& method)
{
    return PortalRequest::call(kInterface, method);
}

} // namespace

PortalShortcutKeySource::PortalShortcutKeySource(QDBusConnection bus, UserDefaults* defaults, QObject* parent)
    : KeyEventSource(parent), m_bus(std::move(bus)), m_defaults(defaults)
{
    // The activation slots take an object path: its type is known before they are connected, or
    // the bus would find no slot to deliver to.
    qRegisterMetaType<QDBusObjectPath>();
    // Both the entry and its list are registered before bindShortcuts() marshals a list or
    // namedTriggers() reads one.
    qDBusRegisterMetaType<ShortcutEntry>();
    qDBusRegisterMetaType<QList<ShortcutEntry>>();
    m_answerWait.setSingleShot(true);
    m_retry.setSingleShot(true);
    connect(&m_answerWait, &QTimer::timeout, this, &PortalShortcutKeySource::answerMissed);
    connect(&m_retry, &QTimer::timeout, this, [this] { createSession(); });
}

PortalShortcutKeySource::~PortalShortcutKeySource()
{
    // Stopped here because a virtual call from the base's destructor would no longer reach this
    // class's stopListening().
    if (isListening()) {
        stopListening();
    }
}

void PortalShortcutKeySource::setShortcuts(const QList<PortalShortcut>& shortcuts)
{
    if (shortcuts == m_shortcuts) {
        return;
    }
    // Released before the list is replaced: the release events are looked up in m_shortcuts, and a
    // key no longer in it would stay down for the listeners.
    releaseHeldShortcuts();
    // Keys the user changed while the old ones were bound are bound anew; the desktop may hold
    // them already from an earlier choice.
    m_bindWanted = m_bindWanted || m_state == State::Bound;
    m_shortcuts = shortcuts;
    if (!m_session.isEmpty()) {
        listShortcuts();
    }
}

void PortalShortcutKeySource::bind()
{
    if (m_state == State::Bound) {
        return;
    }
    // Noted before the early returns below: a source that is not listening yet, or still waits for
    // the desktop's list, finds the wish in bindOrWait().
    m_bindWanted = true;
    if (!isListening() || m_state == State::Binding) {
        return;
    }
    // No session is left after an unanswered request, so a new one is made now instead of at the
    // end of the pause. After a refused binding the session is still there and is used again.
    if (m_session.isEmpty()) {
        createSession();
        return;
    }
    bindShortcuts();
}

void PortalShortcutKeySource::bindUnlessDeclined()
{
    if (m_defaults && m_defaults->boolValue(kDeclinedKey, false)) {
        qCInfo(lcPortalShortcuts) << "The user declined the desktop's binding before: it is not asked again";
        return;
    }
    bind();
}

bool PortalShortcutKeySource::startListening()
{
    m_watcher = new QDBusServiceWatcher(QLatin1String(PortalRequest::kService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { portalGone(); });
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { createSession(); });
    // Followed before there is a session; onActivated() drops whatever arrives before the state is
    // Bound.
    connectSignals(true);
    if (!m_bus.interface() ||
        !m_bus.interface()->isServiceRegistered(QLatin1String(PortalRequest::kService))) {
        // stopListening() takes back the watcher and the signals but ends in Idle, so Unavailable
        // is set after it.
        stopListening();
        setState(State::Unavailable);
        return false;
    }
    createSession();
    return true;
}

// Leaves m_shortcuts and m_bindWanted as they are, so a wish not yet served is acted on at the
// next start.
void PortalShortcutKeySource::stopListening()
{
    m_retry.stop();
    m_nextRetry = m_waits.firstRetry;
    releaseHeldShortcuts();
    closeSession();
    connectSignals(false);
    delete m_watcher;
    m_watcher = nullptr;
    setState(State::Idle);
}

void PortalShortcutKeySource::connectSignals(bool connect)
{
    // One lambda serves both directions, since a disconnect has to name the same service, path,
    // interface, signal and slot as its connect.
    const auto change = [&](const char* name, const char* slot) {
        const QString service = QLatin1String(PortalRequest::kService);
        const QString path = QLatin1String(PortalRequest::kPath);
        if (connect && !m_bus.connect(service, path, kInterface, QLatin1String(name), this, slot)) {
            qCWarning(lcPortalShortcuts) << "Could not follow the portal's" << name << "signal";
        }
        if (!connect) {
            m_bus.disconnect(service, path, kInterface, QLatin1String(name), this, slot);
        }
    };
    // The slots are matched by these strings at run time: a signature that differs from the slot's
    // declaration compiles, but the connect fails.
    change("Activated", SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    change("Deactivated", SLOT(onDeactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

void PortalShortcutKeySource::setState(State state)
{
    if (state == m_state) {
        return;
    }
    qCInfo(lcPortalShortcuts) << "Global shortcuts:" << m_state << "→" << state;
    // Stored before the signal, because listeners such as PortalShortcutBinding read state() again
    // while they handle it.
    m_state = state;
    // An answer ended the attempts: the next one left unanswered pauses the least again.
    if (state != State::Binding && state != State::Unanswered) {
        m_nextRetry = m_waits.firstRetry;
    }
    Q_EMIT stateChanged(state);
}

void PortalShortcutKeySource::createSession()
{
    // bind() or a returning portal may get here before the pause is over; a retry still pending
    // would close the session made now.
    m_retry.stop();
    closeSession();
    m_requests = new QObject(this);
    setState(State::Binding);
    PortalRequest::createSession(m_bus, kInterface, m_requests,
                                 awaited(m_waits.session, [this](uint response, const QVariantMap& results) {
                                     if (response != PortalRequest::kGranted) {
                                         sessionRefused(response, results, "a session");
                                         return;
                                     }
                                     // Kept before listShortcuts(), which puts the handle into its
                                     // call.
                                     m_session = PortalRequest::sessionHandle(results);
                                     listShortcuts();
                                 }));
}

PortalRequest::Done PortalShortcutKeySource::awaited(std::chrono::milliseconds limit,
                                                     PortalRequest::Done done)
{
    // Cleared for every request; bindShortcuts() sets it again after this call.
    m_awaitingBinding = false;
    m_answerWait.start(limit);
    return [this, done = std::move(done)](uint response, const QVariantMap& results) {
        // Stopped before `done` runs, since `done` may send the next request and start the same
        // timer for it. Stopping afterwards would leave that request without a limit.
        m_answerWait.stop();
        done(response, results);
    };
}

// The desktop keeps the request open and never answers (a portal whose dialog never shows): the
// session is given up, its late answers dropped with it, and made again after the pause.
void PortalShortcutKeySource::answerMissed()
{
    qCWarning(lcPortalShortcuts) << "The desktop did not answer"
                                 << (m_awaitingBinding ? "the binding" : "a request")
                                 << "in time: asking again in" << m_nextRetry.count() << "ms";
    // bindShortcuts() took the wish when it sent its request. It is put back here, or the next
    // attempt could end in Unbound although the user had asked for the binding.
    m_bindWanted = m_bindWanted || m_awaitingBinding;
    closeSession();
    setState(State::Unanswered);
    m_retry.start(m_nextRetry);
    // With the default waits the pauses are 5, 10, 20, 40, 80 and 160 seconds, then 300 each time,
    // as 320 is over the limit.
    m_nextRetry = std::min(m_nextRetry * 2, m_waits.longestRetry);
}

// The desktop remembers the shortcuts it bound for this application: when it holds all of ours,
// they are used as they are and no dialog is shown.
void PortalShortcutKeySource::listShortcuts()
{
    // Leaving Bound also keeps onActivated() from reporting presses until the desktop's list is
    // read.
    setState(State::Binding);
    QDBusMessage call = portalCall(QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session));
    PortalRequest::send(m_bus, call, {}, m_requests,
                        awaited(m_waits.session, [this](uint response, const QVariantMap& results) {
                            // A list that is not granted does not end the session: it is treated
                            // like one that lacks some of the keys.
                            if (response != PortalRequest::kGranted) {
                                bindOrWait();
                                return;
                            }
                            const QHash<QString, QString> held = namedTriggers(results);
                            if (!holdsEvery(held)) {
                                bindOrWait();
                                return;
                            }
                            // Stored before the state changes, so that listeners told of Bound
                            // already read the new triggers.
                            m_triggers = held;
                            m_bindWanted = false;
                            setState(State::Bound);
                        }));
}

// Compares ids only: a trigger other than the proposed one counts as held, and further ids in the
// answer do not matter. With no shortcuts set the result is true.
bool PortalShortcutKeySource::holdsEvery(const QHash<QString, QString>& bound) const
{
    return std::all_of(m_shortcuts.cbegin(), m_shortcuts.cend(),
                       [&bound](const PortalShortcut& wanted) { return bound.contains(wanted.id); });
}

// A binding remembered in the defaults counts as a wish. Without defaults only m_bindWanted
// decides.
void PortalShortcutKeySource::bindOrWait()
{
    if (m_bindWanted || (m_defaults && m_defaults->boolValue(kBoundOnceKey, false))) {
        bindShortcuts();
        return;
    }
    setState(State::Unbound);
}

void PortalShortcutKeySource::bindShortcuts()
{
    m_bindWanted = false;
    setState(State::Binding);
    QList<ShortcutEntry> wanted;
    for (const PortalShortcut& shortcut : std::as_const(m_shortcuts)) {
        QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
        const QString trigger = PortalShortcuts::preferredTrigger(shortcut.keyCode, shortcut.modifiers);
        // A key without a name is still bound, only without a proposal.
        if (!trigger.isEmpty()) {
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        }
        wanted.append({shortcut.id, properties});
    }
    QDBusMessage call = portalCall(QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(wanted) << QString();
    PortalRequest::Done answered =
        awaited(m_waits.binding, [this](uint response, const QVariantMap& results) {
            // A cancel is the user's answer and final. Any other failure is first checked against
            // the desktop's list.
            if (response == PortalRequest::kCancelled) {
                sessionRefused(response, results, "the shortcuts");
                return;
            }
            if (response != PortalRequest::kGranted) {
                confirmFailedBinding(response, results);
                return;
            }
            const QHash<QString, QString> bound = namedTriggers(results);
            m_bindWanted = false;
            // Some desktops grant the call and bind nothing (KDE Plasma 5.27 only opens its shortcut
            // settings, where our shortcuts do not appear): no key would ever arrive.
            if (!holdsEvery(bound)) {
                qCWarning(lcPortalShortcuts)
                    << "The desktop granted the binding but bound" << bound.keys() << "of our shortcuts";
                // Set without setBoundOnce(false): the user declined nothing, so what the defaults
                // remember stays.
                setState(State::Refused);
                return;
            }
            m_triggers = bound;
            setBoundOnce(true);
            setState(State::Bound);
        });
    // Has to follow awaited(), which clears it; that is why the callback is made before the
    // request is sent.
    m_awaitingBinding = true;
    PortalRequest::send(m_bus, call, {}, m_requests, std::move(answered));
}

// GNOME 48.0's portal answers a binding it made with a failure (its answer's code is left unset)
// while its answer and its ListShortcuts name the bound keys: the desktop's own list decides.
void PortalShortcutKeySource::confirmFailedBinding(uint response, const QVariantMap& results)
{
    QDBusMessage call = portalCall(QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session));
    // The binding's response and results are copied into the callback, so that a failure is
    // reported with the binding's own answer and not with the list's. They also decide there
    // between Refused and Unavailable.
    PortalRequest::send(
        m_bus, call, {}, m_requests,
        awaited(m_waits.session, [this, response, results](uint listed, const QVariantMap& held) {
            const QHash<QString, QString> bound = namedTriggers(held);
            if (listed != PortalRequest::kGranted || !holdsEvery(bound)) {
                sessionRefused(response, results, "the shortcuts");
                return;
            }
            qCWarning(lcPortalShortcuts) << "The desktop answered the binding with response" << response
                                         << "but holds our shortcuts:" << bound;
            m_triggers = bound;
            setBoundOnce(true);
            setState(State::Bound);
        }));
}

void PortalShortcutKeySource::setBoundOnce(bool bound)
{
    if (!m_defaults) {
        return;
    }
    if (bound) {
        m_defaults->setValue(kBoundOnceKey, true);
        m_defaults->remove(kDeclinedKey);
        return;
    }
    // False stands for a refusal by the user, not merely for no binding yet. The bound mark has to
    // go as well, or bindOrWait() would bring up the desktop's dialog again at the next start.
    m_defaults->remove(kBoundOnceKey);
    m_defaults->setValue(kDeclinedKey, true);
}

void PortalShortcutKeySource::sessionRefused(uint response, const QVariantMap& results, const char* step)
{
    qCWarning(lcPortalShortcuts) << "The desktop did not grant" << step << "(response" << response << ")"
                                 << results.value(QStringLiteral("error")).toString();
    // The wish ends with the refusal; the user's next bind() sets it again.
    m_bindWanted = false;
    if (response == PortalRequest::kCancelled) {
        // The user said no: the next start asks no more until the user asks again.
        setBoundOnce(false);
    }
    // Only a cancel is Refused and remembered. With any other response the marks in the defaults
    // stay, so a binding made earlier is tried again in a later session.
    setState(response == PortalRequest::kCancelled ? State::Refused : State::Unavailable);
}

void PortalShortcutKeySource::portalGone()
{
    qCWarning(lcPortalShortcuts) << "The desktop portal left the session bus";
    m_answerWait.stop();
    // No retry is needed while the portal is away: the watcher calls createSession() when it
    // returns.
    m_retry.stop();
    releaseHeldShortcuts();
    delete m_requests;
    // Only forgotten, not closed by a call: the session went with the portal that held it.
    m_session.clear();
    setState(State::Unavailable);
}

void PortalShortcutKeySource::closeSession()
{
    m_answerWait.stop();
    // Dropped before the check below, because a session still being made has requests in flight
    // but no handle yet. m_requests is a QPointer and turns null, so deleting it again does
    // nothing.
    delete m_requests;
    if (m_session.isEmpty()) {
        return;
    }
    PortalRequest::closeSession(m_bus, m_session);
    m_session.clear();
}

void PortalShortcutKeySource::releaseHeldShortcuts()
{
    // Emptied before the first event goes out, so a listener that leads back here releases nothing
    // twice, and a late Deactivated for these ids is ignored.
    const QSet<QString> down = std::exchange(m_down, {});
    for (const QString& id : down) {
        if (const PortalShortcut* held = shortcut(id)) {
            Q_EMIT keyEvent(KeyEvent{held->keyCode, false, false, held->modifiers, false});
        }
    }
}

// Points into m_shortcuts, so the result holds only until setShortcuts() replaces the list. An
// unknown id gives null.
const PortalShortcut* PortalShortcutKeySource::shortcut(const QString& id) const
{
    for (const PortalShortcut& candidate : m_shortcuts) {
        if (candidate.id == id) {
            return &candidate;
        }
    }
    return nullptr;
}

void PortalShortcutKeySource::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                          const QVariantMap&)
{
    const PortalShortcut* pressed = shortcut(id);
    // The signal is not tied to one session, so its path is compared: a press that belongs to a
    // session given up earlier is dropped.
    if (m_state != State::Bound || session.path() != m_session || !pressed) {
        return;
    }
    // Read before the insert. Activated, Activated, Deactivated for one id thus become a press, a
    // repeat and a release.
    const bool repeat = m_down.contains(id);
    m_down.insert(id);
    Q_EMIT keyEvent(KeyEvent{pressed->keyCode, true, repeat, pressed->modifiers, false});
}

void PortalShortcutKeySource::onDeactivated(const QDBusObjectPath& session, const QString& id, qulonglong,
                                            const QVariantMap&)
{
    const PortalShortcut* released = shortcut(id);
    // The state is not checked here: m_down holds only ids pressed while Bound. The remove()
    // stands last, so an id is taken out only for its own session, and it fails for a release
    // without a press or one already sent by releaseHeldShortcuts().
    if (session.path() != m_session || !released || !m_down.remove(id)) {
        return;
    }
    Q_EMIT keyEvent(KeyEvent{released->keyCode, false, false, released->modifiers, false});
}

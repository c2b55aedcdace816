/*
 * Drives one portal session through a chain of asynchronous D-Bus calls: read the cursor modes,
 * create the session, select sources, start it, open the PipeWire remote. Each answer triggers the
 * next call, and m_step tells answered() which one that is. Every pending answer carries the
 * m_attempt it was made under, and close() raises that number, so late answers fall away. Failures
 * on the way meet in fail(), which tears the session down before it reports; a session that ends
 * while running is announced by sessionEnded() instead.
 */
#include "Platform/ScreenCast/ScreenCastPortal.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>

#include <fcntl.h>

KESTRO_LOGGING_CATEGORY(lcScreenCast, "ScreenCast")

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// Bit flags: 1 | 2 = 3 asks for monitors and windows, which leaves out virtual screens (4).
constexpr uint kMonitorsAndWindows = 1 | 2;
constexpr uint kCursorEmbedded = 2;
constexpr uint kPersistUntilRevoked = 2;

QString portalNoAccess()
{
    return QCoreApplication::translate("ScreenCastPortal",
                                       "Запись экрана недоступна: рабочий стол не открыл доступ к экрану");
}

// Takes off one QDBusVariant wrapper if there is one. Other values pass unchanged, also the
// invalid QVariant of a missing key, which later reads as an empty string or as no size.
QVariant plain(const QVariant& value)
{
    return value.userType() == qMetaTypeId<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

// The first entry of the streams result, a(ua{sv}).
std::optional<ScreenCastPortal::Stream> firstStream(const QVariant& streams)
{
    // A missing streams key gives an invalid QVariant and ends here; answered() then reports that
    // no picture was handed over.
    if (streams.userType() != qMetaTypeId<QDBusArgument>()) {
        return std::nullopt;
    }
    const QDBusArgument argument = streams.value<QDBusArgument>();
    std::optional<ScreenCastPortal::Stream> first;
    argument.beginArray();
    // The loop reads every entry, though only the first is kept, so that the argument stands at
    // the array's end when endArray() is called. With nodes 42 and 43 the result is 42; an empty
    // array gives nullopt.
    while (!argument.atEnd()) {
        ScreenCastPortal::Stream stream;
        QVariantMap properties;
        argument.beginStructure();
        argument >> stream.nodeId >> properties;
        argument.endStructure();
        // An entry without source_type counts as a monitor (1).
        stream.sourceType = plain(properties.value(QStringLiteral("source_type"), 1u)).toUInt();
        const QVariant size = plain(properties.value(QStringLiteral("size")));
        // The size arrives as a nested structure of two ints that is still to be demarshalled.
        // Without it stream.size stays empty, and the reader of the stream has to choose a size.
        if (size.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument pair = size.value<QDBusArgument>();
            int width = 0;
            int height = 0;
            pair.beginStructure();
            pair >> width >> height;
            pair.endStructure();
            stream.size = QSize(width, height);
        }
        if (!first) {
            first = stream;
        }
    }
    argument.endArray();
    return first;
}

} // namespace

ScreenCastPortal::ScreenCastPortal(QDBusConnection bus, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_defaults(defaults)
{
    // A portal that exits or crashes may send no Closed signal, so the loss of its bus name is
    // watched as well.
    auto* watcher = new QDBusServiceWatcher(QLatin1String(PortalRequest::kService), m_bus,
                                            QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &ScreenCastPortal::onPortalGone);
}

ScreenCastPortal::~ScreenCastPortal()
{
    // A pending open() is dropped without its callback being run.
    close();
}

int ScreenCastPortal::duplicateRemote() const
{
    if (!hasSession()) {
        return -1;
    }
    // F_DUPFD_CLOEXEC gives the caller a new descriptor that child programs do not inherit across
    // exec. It stays open when forgetSession() drops m_remote. If the duplication fails, fcntl()
    // also answers -1.
    return fcntl(m_remote.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

QMetaObject::Connection ScreenCastPortal::onEnded(std::function<void(const QString& message)> ended)
{
    // The portal is both sender and context, so the connection lasts until it is disconnected or
    // the portal is destroyed.
    return connect(this, &ScreenCastPortal::sessionEnded, this, std::move(ended));
}

const char* ScreenCastPortal::stepName(Step step)
{
    switch (step) {
    case Step::Idle:
        return "idle";
    case Step::Asking:
        return "asking";
    case Step::Creating:
        return "creating";
    case Step::Selecting:
        return "selecting";
    case Step::Starting:
        return "starting";
    case Step::Opening:
        return "opening";
    case Step::Running:
        return "running";
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // about a step that was added but not named.
    return "?";
}

void ScreenCastPortal::setStep(Step step)
{
    if (step == m_step) {
        return;
    }
    qCInfo(lcScreenCast, "session %s -> %s", stepName(m_step), stepName(step));
    m_step = step;
}

void ScreenCastPortal::open(Done done)
{
    // This comes before m_done is set, because close() clears m_done: an earlier open() still
    // under way loses its callback here.
    close();
    m_done = std::move(done);
    ++m_attempt;
    setStep(Step::Asking);
    // The pointer is drawn into the pictures only where the desktop offers it.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(PortalRequest::kService), QLatin1String(PortalRequest::kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("AvailableCursorModes");
    whenAnswered(get, [this](const QDBusPendingCallWatcher& call) {
        const QDBusPendingReply<QDBusVariant> reply = call;
        // An error is not fatal: 0 means no mode is known, selectSources() then leaves cursor_mode
        // out, and the session is created all the same.
        m_cursorModes = reply.isError() ? 0 : reply.value().variant().toUInt();
        createSession();
    });
}

// For calls whose reply carries the result itself; those answered through a Response signal go
// through request(). The watcher is a child of this object and the connection has it as context,
// so no handler runs after its destruction.
void ScreenCastPortal::whenAnswered(const QDBusMessage& call,
                                    std::function<void(const QDBusPendingCallWatcher&)> handle)
{
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // Copied now, to be compared when the reply comes: a call made in attempt 5 is ignored once
    // close() has moved m_attempt to 6.
    const quint64 attempt = m_attempt;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, handle = std::move(handle)](QDBusPendingCallWatcher* finished) {
                // Scheduled before the check so that watchers of stale calls are freed too.
                // Deletion waits for the event loop, so the handler can still read the reply.
                finished->deleteLater();
                if (attempt == m_attempt) {
                    handle(*finished);
                }
            });
}

void ScreenCastPortal::createSession()
{
    // The step is set before the request goes out, since answered() chooses the next call by
    // m_step. selectSources() and startSession() keep the same order.
    setStep(Step::Creating);
    PortalRequest::createSession(m_bus, kInterface, this, answerer(QStringLiteral("CreateSession")));
}

void ScreenCastPortal::close()
{
    m_done = nullptr;
    // From here on, answers to calls already sent no longer match and are dropped by answerer()
    // and whenAnswered().
    ++m_attempt;
    // The path is empty until CreateSession has been answered, and then there is nothing to close
    // on the portal's side.
    if (!m_sessionPath.isEmpty()) {
        PortalRequest::closeSession(m_bus, m_sessionPath);
    }
    // Comes last because it clears the path that closeSession() needs.
    forgetSession();
}

void ScreenCastPortal::request(const QString& method, const QVariantList& arguments, QVariantMap options)
{
    QDBusMessage call = PortalRequest::call(kInterface, method);
    call.setArguments(arguments);
    PortalRequest::send(m_bus, call, std::move(options), this, answerer(method));
}

// The method name is carried along only for the log; the attempt decides whether the answer
// counts.
PortalRequest::Done ScreenCastPortal::answerer(const QString& method)
{
    const quint64 attempt = m_attempt;
    return [this, attempt, method](uint response, const QVariantMap& results) {
        if (attempt == m_attempt) {
            answered(method, response, results);
        }
    };
}

// Sorts out unsuccessful answers first, in the same way for all three requests: cancelled, then
// failed with an error text, then any other response as a refusal. A granted answer moves the
// session on according to m_step.
void ScreenCastPortal::answered(const QString& method, uint response, const QVariantMap& results)
{
    if (response == PortalRequest::kCancelled) {
        fail(Outcome::Kind::Cancelled,
             QCoreApplication::translate("ScreenCastPortal",
                                         "Запись экрана не началась: выбор экрана или окна отменён"));
        return;
    }
    // Has to come before the general check below, which would report a call that failed as a
    // refusal by the desktop. The error text goes to the log, and the user gets a general
    // sentence.
    if (response != PortalRequest::kGranted && results.contains(QStringLiteral("error"))) {
        qCWarning(lcScreenCast, "%s failed: %s", qUtf8Printable(method),
                  qUtf8Printable(results.value(QStringLiteral("error")).toString()));
        fail(Outcome::Kind::Failed, portalNoAccess());
        return;
    }
    if (response != PortalRequest::kGranted) {
        fail(Outcome::Kind::Refused,
             QCoreApplication::translate("ScreenCastPortal", "Рабочий стол не разрешил записать экран"));
        return;
    }
    switch (m_step) {
    case Step::Creating:
        m_sessionPath = PortalRequest::sessionHandle(results);
        // Followed before the sources are selected, so a session closed while the picker is open
        // is noticed too. forgetSession() takes the connection off again.
        m_bus.connect(QLatin1String(PortalRequest::kService), m_sessionPath, kSession,
                      QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
        selectSources();
        return;
    case Step::Selecting:
        startSession();
        return;
    case Step::Starting: {
        m_stream = firstStream(results.value(QStringLiteral("streams")));
        const QString token = plain(results.value(QStringLiteral("restore_token"))).toString();
        // The stored token is replaced or removed at every granted start, even if no stream came
        // with it. An empty answer therefore leaves no old token to be offered next time.
        if (token.isEmpty()) {
            m_defaults.remove(QString::fromLatin1(kRestoreTokenKey));
        } else {
            m_defaults.setValue(QString::fromLatin1(kRestoreTokenKey), token);
        }
        if (!m_stream) {
            fail(Outcome::Kind::Failed,
                 QCoreApplication::translate(
                     "ScreenCastPortal",
                     "Запись экрана недоступна: рабочий стол не передал изображение экрана"));
            return;
        }
        openRemote();
        return;
    }
    // No request made through answerer() is awaited in these steps; the calls of Asking and
    // Opening are answered through whenAnswered().
    case Step::Idle:
    case Step::Asking:
    case Step::Opening:
    case Step::Running:
        return;
    }
}

void ScreenCastPortal::selectSources()
{
    setStep(Step::Selecting);
    // With multiple set to false one source is chosen, which fits firstStream() keeping a single
    // entry.
    QVariantMap options{
        {QStringLiteral("types"), kMonitorsAndWindows},
        {QStringLiteral("multiple"), false},
        {QStringLiteral("persist_mode"), kPersistUntilRevoked},
    };
    // Modes 3 (1 | 2) contain the embedded cursor, as 3 & 2 = 2; with 0 or 1 the option is left
    // out and the portal's default applies.
    if (m_cursorModes & kCursorEmbedded) {
        options.insert(QStringLiteral("cursor_mode"), kCursorEmbedded);
    }
    const QString token = m_defaults.stringValue(QString::fromLatin1(kRestoreTokenKey), QString());
    if (!token.isEmpty()) {
        options.insert(QStringLiteral("restore_token"), token);
    }
    request(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(m_sessionPath))}, options);
}

void ScreenCastPortal::startSession()
{
    setStep(Step::Starting);
    request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(m_sessionPath)), QString()}, {});
}

void ScreenCastPortal::openRemote()
{
    setStep(Step::Opening);
    // The descriptor comes in the method's own reply, with no Response signal, so this call goes
    // through whenAnswered() and not request().
    QDBusMessage call = PortalRequest::call(kInterface, QStringLiteral("OpenPipeWireRemote"));
    call << QVariant::fromValue(QDBusObjectPath(m_sessionPath)) << QVariantMap();
    whenAnswered(call, [this](const QDBusPendingCallWatcher& answer) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = answer;
        if (reply.isError() || !reply.value().isValid()) {
            qCWarning(lcScreenCast, "OpenPipeWireRemote failed: %s", qUtf8Printable(reply.error().message()));
            fail(Outcome::Kind::Failed, portalNoAccess());
            return;
        }
        // The remote is stored and the step set before the callback runs, so that
        // duplicateRemote() already works inside it.
        m_remote = reply.value();
        setStep(Step::Running);
        Outcome outcome;
        outcome.kind = Outcome::Kind::Started;
        // m_stream holds a value here: openRemote() is called only after answered() found a
        // stream, and a close() in between would have dropped this reply.
        outcome.stream = *m_stream;
        finish(outcome);
    });
}

void ScreenCastPortal::finish(const Outcome& outcome)
{
    // Emptying m_done first makes the callback run at most once and lets it call open() again
    // without its new callback being lost.
    if (Done done = std::exchange(m_done, nullptr)) {
        done(outcome);
    }
}

void ScreenCastPortal::fail(Outcome::Kind kind, const QString& message)
{
    qCWarning(lcScreenCast, "session did not start: %s", qUtf8Printable(message));
    // Taken out before close(), which would clear it. The callback runs last, when the step is
    // back at Idle, so it may start a new attempt at once.
    Done done = std::exchange(m_done, nullptr);
    close();
    if (done) {
        Outcome outcome;
        outcome.kind = kind;
        outcome.message = message;
        done(outcome);
    }
}

void ScreenCastPortal::onSessionClosed()
{
    endSession(QCoreApplication::translate("ScreenCastPortal",
                                           "Запись экрана прервана: рабочий стол закрыл доступ к экрану"));
}

void ScreenCastPortal::onPortalGone()
{
    endSession(QCoreApplication::translate(
        "ScreenCastPortal", "Запись экрана прервана: служба порталов рабочего стола завершилась"));
}

void ScreenCastPortal::endSession(const QString& message)
{
    // The portal's service can go away when no session exists; nobody is told then.
    if (m_step == Step::Idle) {
        return;
    }
    const bool wasRunning = m_step == Step::Running;
    // Before Running, the open() under way is still owed an answer, so the end is reported through
    // its callback. Afterwards that callback is used up, and sessionEnded() carries the news.
    if (!wasRunning) {
        fail(Outcome::Kind::Failed, message);
        return;
    }
    qCWarning(lcScreenCast, "session ended: %s", qUtf8Printable(message));
    // Done before the signal, so that listeners find hasSession() false and can open a new session
    // from their handler. No close request is sent, as the session or the portal is already gone.
    forgetSession();
    emit sessionEnded(message);
}

void ScreenCastPortal::forgetSession()
{
    // The match rule is bound to the session's path, so it has to be removed before the path is
    // cleared.
    if (!m_sessionPath.isEmpty()) {
        m_bus.disconnect(QLatin1String(PortalRequest::kService), m_sessionPath, kSession,
                         QStringLiteral("Closed"), this, SLOT(onSessionClosed()));
    }
    m_sessionPath.clear();
    m_stream.reset();
    // Assigning an empty descriptor closes the copy held here; duplicates handed out by
    // duplicateRemote() are not affected.
    m_remote = QDBusUnixFileDescriptor();
    setStep(Step::Idle);
}

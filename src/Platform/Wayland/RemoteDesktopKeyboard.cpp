#include "Platform/Wayland/RemoteDesktopKeyboard.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalRequest.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

KESTRO_LOGGING_CATEGORY(lcRemoteDesktop, "RemoteDesktop")

namespace {

const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// The device types of SelectDevices: the keyboard alone.
constexpr uint kKeyboardDevice = 1;
// Kept until the user revokes it.
constexpr uint kPersistUntilRevoked = 2;

QDBusMessage remoteDesktopCall(const QString& method)
{
    return PortalRequest::call(kRemoteDesktop, method);
}

} // namespace

RemoteDesktopKeyboard::RemoteDesktopKeyboard(QDBusConnection bus, UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_defaults(defaults)
{
    auto* watcher = new QDBusServiceWatcher(QLatin1String(PortalRequest::kService), m_bus,
                                            QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &RemoteDesktopKeyboard::portalGone);
}

RemoteDesktopKeyboard::~RemoteDesktopKeyboard()
{
    if (m_session.isEmpty()) {
        return;
    }
    PortalRequest::closeSession(m_bus, m_session);
}

void RemoteDesktopKeyboard::setState(State state)
{
    if (state == m_state) {
        return;
    }
    qCInfo(lcRemoteDesktop) << "Remote desktop keyboard:" << m_state << "→" << state;
    m_state = state;
    if (state != State::Started) {
        m_keys.clear();
    }
    Q_EMIT stateChanged(state);
}

void RemoteDesktopKeyboard::start(const QString& parentWindow)
{
    if (m_state == State::Starting || m_state == State::Started) {
        return;
    }
    m_parentWindow = parentWindow;
    if (!m_bus.interface() ||
        !m_bus.interface()->isServiceRegistered(QLatin1String(PortalRequest::kService))) {
        setState(State::Unavailable);
        return;
    }
    delete m_requests;
    m_requests = new QObject(this);
    setState(State::Starting);
    PortalRequest::createSession(m_bus, kRemoteDesktop, m_requests,
                                 [this](uint response, const QVariantMap& results) {
                                     if (response != PortalRequest::kGranted) {
                                         declined(response, results, "a session");
                                         return;
                                     }
                                     followSession(PortalRequest::sessionHandle(results));
                                     selectDevices();
                                 });
}

void RemoteDesktopKeyboard::selectDevices()
{
    QVariantMap options{{QStringLiteral("types"), kKeyboardDevice},
                        {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    const QString token = m_defaults.stringValue(QLatin1String(kRestoreTokenKey), QString());
    if (!token.isEmpty()) {
        options.insert(QStringLiteral("restore_token"), token);
    }
    QDBusMessage call = remoteDesktopCall(QStringLiteral("SelectDevices"));
    call << QVariant::fromValue(QDBusObjectPath(m_session));
    PortalRequest::send(m_bus, call, options, m_requests, [this](uint response, const QVariantMap& results) {
        if (response != PortalRequest::kGranted) {
            declined(response, results, "the keyboard");
            return;
        }
        startSession();
    });
}

void RemoteDesktopKeyboard::startSession()
{
    QDBusMessage call = remoteDesktopCall(QStringLiteral("Start"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << m_parentWindow;
    PortalRequest::send(m_bus, call, {}, m_requests, [this](uint response, const QVariantMap& results) {
        if (response != PortalRequest::kGranted) {
            declined(response, results, "the session's start");
            return;
        }
        if (!(results.value(QStringLiteral("devices")).toUInt() & kKeyboardDevice)) {
            declined(PortalRequest::kCancelled, results, "the keyboard");
            return;
        }
        // A token is good for one restore: the new one replaces it.
        const QString token = results.value(QStringLiteral("restore_token")).toString();
        if (!token.isEmpty()) {
            m_defaults.setValue(QLatin1String(kRestoreTokenKey), token);
        }
        setState(State::Started);
    });
}

void RemoteDesktopKeyboard::declined(uint response, const QVariantMap& results, const char* step)
{
    qCWarning(lcRemoteDesktop) << "The desktop did not grant" << step << "(response" << response << ")"
                               << results.value(QStringLiteral("error")).toString();
    forgetSession();
    setState(response == PortalRequest::kCancelled ? State::Refused : State::Unavailable);
}

void RemoteDesktopKeyboard::portalGone()
{
    if (m_state == State::Idle) {
        return;
    }
    qCWarning(lcRemoteDesktop) << "The desktop portal left the session bus";
    delete m_requests;
    forgetSession();
    setState(State::Unavailable);
}

void RemoteDesktopKeyboard::sessionClosed()
{
    qCWarning(lcRemoteDesktop) << "The desktop closed the remote desktop session";
    delete m_requests;
    forgetSession();
    setState(State::Unavailable);
}

void RemoteDesktopKeyboard::followSession(const QString& session)
{
    m_session = session;
    m_bus.connect(QLatin1String(PortalRequest::kService), m_session, kSession, QStringLiteral("Closed"), this,
                  SLOT(sessionClosed()));
}

void RemoteDesktopKeyboard::forgetSession()
{
    if (m_session.isEmpty()) {
        return;
    }
    m_bus.disconnect(QLatin1String(PortalRequest::kService), m_session, kSession, QStringLiteral("Closed"),
                     this, SLOT(sessionClosed()));
    m_session.clear();
}

void RemoteDesktopKeyboard::keycode(quint16 keyCode, bool pressed)
{
    notify("NotifyKeyboardKeycode", keyCode, pressed);
}

void RemoteDesktopKeyboard::keysym(quint32 keysym, bool pressed)
{
    notify("NotifyKeyboardKeysym", static_cast<qint32>(keysym), pressed);
}

void RemoteDesktopKeyboard::notify(const char* method, qint32 key, bool pressed)
{
    if (m_state != State::Started) {
        return;
    }
    QDBusMessage call = remoteDesktopCall(QLatin1String(method));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariantMap() << key << uint(pressed ? 1 : 0);
    m_keys.enqueue(call);
    if (!m_keyInFlight) {
        sendNextKey();
    }
}

void RemoteDesktopKeyboard::sendNextKey()
{
    if (m_keys.isEmpty()) {
        return;
    }
    m_keyInFlight = true;
    auto* answer = new QDBusPendingCallWatcher(m_bus.asyncCall(m_keys.dequeue()), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        answered->deleteLater();
        m_keyInFlight = false;
        // A key the desktop turns down is logged once per run of failures; the next keys still go.
        if (answered->isError() && !m_keyFailed) {
            qCWarning(lcRemoteDesktop) << "The desktop did not take a key:" << answered->error().message();
        }
        m_keyFailed = answered->isError();
        sendNextKey();
    });
}

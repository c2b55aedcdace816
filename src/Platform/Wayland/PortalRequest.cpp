/*
 * Turns the portal's two-stage answer into one callback. send() makes a request object, subscribes
 * it to the expected path and only then makes the call; the immediate reply either confirms the
 * path, moves the subscription or reports an error. A Response signal and a failed call both end
 * in finish(), which lets the first one through, runs the callback and schedules the object's
 * deletion. The session helpers build on the same pieces.
 */
#include "Platform/Wayland/PortalRequest.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QRandomGenerator>

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The path the portal gives a request: our unique name without its colon, dots as underscores.
QString requestPath(const QDBusConnection& bus, const QString& token)
{
    // For the unique name ":1.42" and the token "kestro7", the path ends in
    // "request/1_42/kestro7".
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, Done done, QObject* context)
    : QObject(context), m_bus(std::move(bus)), m_done(std::move(done))
{}

QString PortalRequest::newToken()
{
    // Letters and digits only, because the token becomes an element of an object path.
    return QStringLiteral("kestro%1").arg(QRandomGenerator::global()->generate());
}

QDBusMessage PortalRequest::call(const QString& interface, const QString& method)
{
    return QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath), interface, method);
}

void PortalRequest::createSession(QDBusConnection bus, const QString& interface, QObject* context, Done done)
{
    // This token names the session; send() adds a second one that names the request.
    send(std::move(bus), call(interface, QStringLiteral("CreateSession")),
         {{QStringLiteral("session_handle_token"), newToken()}}, context, std::move(done));
}

QString PortalRequest::sessionHandle(const QVariantMap& results)
{
    QVariant handle = results.value(QStringLiteral("session_handle"));
    // The value may come wrapped in a D-Bus variant, which is taken off before its type is looked
    // at.
    if (handle.userType() == qMetaTypeId<QDBusVariant>()) {
        handle = handle.value<QDBusVariant>().variant();
    }
    if (handle.userType() == qMetaTypeId<QDBusObjectPath>()) {
        return handle.value<QDBusObjectPath>().path();
    }
    // A missing handle gives an empty string here, so callers can test for that.
    return handle.toString();
}

void PortalRequest::closeSession(const QDBusConnection& bus, const QString& session)
{
    bus.asyncCall(QDBusMessage::createMethodCall(QLatin1String(kService), session,
                                                 QStringLiteral("org.freedesktop.portal.Session"),
                                                 QStringLiteral("Close")));
}

void PortalRequest::send(QDBusConnection bus, QDBusMessage call, QVariantMap options, QObject* context,
                         Done done)
{
    const QString token = newToken();
    // The same token goes into the options and into the path followed below; if they differed, the
    // answer would come on a path nobody listens to.
    options.insert(QStringLiteral("handle_token"), token);
    auto* request = new PortalRequest(bus, std::move(done), context);
    request->follow(requestPath(bus, token));
    call << options;
    // The watcher is the request's child, so it goes with the request if the context is destroyed
    // first.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request,
            [request](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                if (reply.isError()) {
                    // No Response signal follows a failed call, so the request has to be ended
                    // here.
                    request->finish(kFailed, {{QStringLiteral("error"), reply.error().message()}});
                    return;
                }
                if (reply.value().path() != request->m_path) {
                    request->follow(reply.value().path());
                }
            });
}

void PortalRequest::follow(const QString& path)
{
    // Drops the guessed path before another is followed, so one subscription is held at a time; on
    // the first call there is none to drop.
    if (!m_path.isEmpty()) {
        m_bus.disconnect(QLatin1String(kService), m_path, kRequestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
    }
    m_path = path;
    m_bus.connect(QLatin1String(kService), m_path, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::onResponse(uint response, const QVariantMap& results)
{
    finish(response, results);
}

void PortalRequest::finish(uint response, const QVariantMap& results)
{
    // A request reports once; whatever comes between here and the deferred deletion is ignored.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_bus.disconnect(QLatin1String(kService), m_path, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    // Moved to a local because the callback may destroy the context and this request with it; the
    // function object then outlives both, and no member is touched after the call.
    Done done = std::move(m_done);
    deleteLater();
    done(response, results);
}

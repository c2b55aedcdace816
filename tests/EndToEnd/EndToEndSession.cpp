/*
 * Checks that the end-to-end tests' surroundings are usable, and clears or looks up the stored
 * sign-in secrets. Both keychain functions build entry names through TokenStorage::storedName and
 * block in QCoro::waitFor, which spins a local event loop. The first unmet requirement is the one
 * reported.
 */
#include "EndToEndSession.h"

#include "Platform/Linux/KeychainSecretStore.h"
#include "Services/Auth/TokenStorage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

#include <QCoroTask>

namespace EndToEndSession {

QString missingPart()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return QStringLiteral("needs an X11 display (run under xvfb-run)");
    }
    if (!QDBusConnection::sessionBus().isConnected()) {
        return QStringLiteral("needs a session bus (run under dbus-run-session)");
    }
    // Must follow the bus check: instanceChannelIsFree() dereferences the connection's
    // interface(), which is null without a connection.
    if (!instanceChannelIsFree()) {
        return QStringLiteral("another Kestro runs on this bus");
    }
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        return QStringLiteral("needs the test session's PulseAudio (scripts/test-session)");
    }
    return {};
}

bool instanceChannelIsFree()
{
    return !QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("io.kestro.Kestro"));
}

bool forgetStoredSession()
{
    KeychainSecretStore keychain;
    for (const QString& key : TokenStorage::secretKeys()) {
        const auto removed = QCoro::waitFor(keychain.remove(TokenStorage::storedName(key)));
        // An unavailable store is passed over; any other error returns at once, leaving later keys
        // untried.
        if (!removed && removed.error() != SecretStoreError::Unavailable) {
            return false;
        }
    }
    return true;
}

bool sessionIsStored()
{
    KeychainSecretStore keychain;
    // Only the refreshToken entry decides; other leftover keys don't count.
    return bool(QCoro::waitFor(keychain.read(TokenStorage::storedName(QStringLiteral("refreshToken")))));
}

} // namespace EndToEndSession

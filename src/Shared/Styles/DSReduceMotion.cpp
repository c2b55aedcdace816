/*
 * Keeps two optional answers, one from the desktop portal and one set as an override, and folds
 * them into a single yes or no. The constructor subscribes to changes and then asks for the
 * current value asynchronously, so the result is "motion on" until a reply arrives. Replies and
 * change signals both pass through the same interpretation and the same setter. The changed signal
 * fires when the combined answer differs, not when one of the two parts does.
 */
#include "DSReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// A doubly wrapped true takes two turns of the loop to become a plain bool; a value with no
// wrapper passes through untouched.
QVariant unwrap(QVariant value)
{
    // The portal's Read wraps the value in one or two variants depending on its version.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

DSReduceMotion& DSReduceMotion::instance()
{
    // Created on first use and never deleted, so the reference stays valid even for callers that
    // run during program exit.
    static DSReduceMotion* reduceMotion = new DSReduceMotion();
    return *reduceMotion;
}

DSReduceMotion::DSReduceMotion()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    readPortal();
}

bool DSReduceMotion::isOn() const
{
    if (m_override) {
        return *m_override;
    }
    return m_desktop.value_or(false);
}

void DSReduceMotion::setOverride(std::optional<bool> reduceMotion)
{
    // The effective answer is compared, not the stored one: overriding with true while the desktop
    // already says true emits nothing.
    const bool before = isOn();
    m_override = reduceMotion;
    if (isOn() != before) {
        emit changed(isOn());
    }
}

std::optional<bool> DSReduceMotion::fromEnableAnimations(const QVariant& value)
{
    const QVariant plain = unwrap(value);
    // Only a real bool counts. An empty variant would convert to false through toBool() and then
    // read as reduced motion.
    if (plain.typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return !plain.toBool();
}

void DSReduceMotion::readPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kGroup << kKey;
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        // The watcher is still emitting this signal, so it is deleted from the event loop instead
        // of directly.
        finished->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *finished;
        if (reply.isError()) {
            return;
        }
        setDesktopValue(fromEnableAnimations(QVariant::fromValue(reply.value())));
    });
}

void DSReduceMotion::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != kGroup || key != kKey) {
        return;
    }
    setDesktopValue(fromEnableAnimations(QVariant::fromValue(value)));
}

void DSReduceMotion::setDesktopValue(std::optional<bool> value)
{
    // An answer that could not be read keeps the last known one rather than resetting it.
    if (!value) {
        return;
    }
    // Under an override the new desktop value is stored silently and takes effect once the
    // override is lifted.
    const bool before = isOn();
    m_desktop = value;
    if (isOn() != before) {
        emit changed(isOn());
    }
}

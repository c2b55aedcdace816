/*
 * Gathers what a Wayland session offers for input, global shortcuts and screen capture. The
 * constructor does the slow part once, with blocking calls: it gets the portal running, registers
 * the application, reads the interface versions and looks at the compositor's globals. probe()
 * then lays these stored findings over a fresh answer from the display probe it wraps, and checks
 * the device files each time. Outside Wayland, the wrapped probe's answer passes through
 * unchanged.
 */
#include "Platform/Wayland/PortalSessionProbe.h"

#include "Core/Base/LogCategory.h"
#include "Platform/Wayland/CompositorGlobals.h"
#include "Platform/Wayland/CompositorVirtualKeyboard.h"
#include "Platform/Wayland/EvdevKeyboards.h"
#include "Platform/Wayland/PortalRequest.h"
#include "Platform/Wayland/UinputKeyboard.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

KESTRO_LOGGING_CATEGORY(lcPortalProbe, "PortalProbe")

namespace {

// The ceiling for each single answer: registration and three version queries can take 8000 ms
// together, on top of the 20000 ms the portal's start may take.
constexpr int kPortalAnswerMs = 2000;
// The portal's start at a first login on a busy machine: several seconds (seven seen).
constexpr int kPortalStartMs = 20000;

} // namespace

PortalSessionProbe::PortalSessionProbe(std::unique_ptr<SessionProbe> display, QDBusConnection bus,
                                       QString applicationId, QString inputFolder, QString uinputPath)
    : m_display(std::move(display)), m_inputFolder(std::move(inputFolder)),
      m_uinputPath(std::move(uinputPath))
{
    const SessionCapabilities session = m_display->probe();
    // Outside Wayland the bus is never asked, so the start of the application does not wait for a
    // portal.
    if (!session.isWayland()) {
        return;
    }
    if (startPortal(bus)) {
        // Comes before the version queries, so the portal knows the application from the start.
        // The result is not used: a failed registration is logged and the versions are read all
        // the same.
        registerApplication(bus, applicationId);
        m_globalShortcuts = portalVersion(bus, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"));
        m_remoteDesktop = portalVersion(bus, QStringLiteral("org.freedesktop.portal.RemoteDesktop"));
        m_screenCast = portalVersion(bus, QStringLiteral("org.freedesktop.portal.ScreenCast"));
    }
    qCInfo(lcPortalProbe) << "Wayland session; the desktop portal offers global shortcuts"
                          << m_globalShortcuts << "remote desktop" << m_remoteDesktop << "screen cast"
                          << m_screenCast << "(versions, 0 where missing)";
    if (session.waylandDisplay) {
        // Globals that cannot be read count as an empty set, so the two checks below still run and
        // are given no interface.
        const QSet<QByteArray> interfaces = CompositorGlobals::read().value_or(QSet<QByteArray>());
        m_virtualKeyboardProtocol = CompositorVirtualKeyboard::offeredAmong(interfaces);
        m_wlrootsCompositor = CompositorGlobals::areWlroots(interfaces);
        qCInfo(lcPortalProbe) << "The compositor" << (m_virtualKeyboardProtocol ? "offers" : "does not offer")
                              << "its virtual-keyboard protocol; it"
                              << (m_wlrootsCompositor ? "is" : "is not") << "a wlroots compositor";
    }
}

PortalSessionProbe::~PortalSessionProbe() = default;

SessionCapabilities PortalSessionProbe::probe() const
{
    // Asked again at each call, so the fields not set below are the display probe's current ones.
    SessionCapabilities capabilities = m_display->probe();
    if (!capabilities.isWayland()) {
        return capabilities;
    }
    // The versions stay as the constructor read them; a portal that appears or is replaced later
    // does not change them.
    capabilities.globalShortcutsPortal = m_globalShortcuts;
    capabilities.remoteDesktopPortal = m_remoteDesktop;
    capabilities.screenCastPortal = m_screenCast;
    capabilities.globalShortcutsDeclined = m_globalShortcutsDeclined;
    capabilities.globalShortcutsUnbound = m_globalShortcutsUnbound;
    capabilities.remoteDesktopDeclined = m_remoteDesktopDeclined;
    // Looked up anew at each call, unlike the portal's versions, so a change in access to the
    // device files shows without a restart.
    capabilities.evdevReadable = EvdevKeyboards::anyReadable(m_inputFolder);
    capabilities.uinputWritable = UinputKeyboard::writable(m_uinputPath);
    capabilities.virtualKeyboardProtocol = m_virtualKeyboardProtocol;
    capabilities.wlrootsCompositor = m_wlrootsCompositor;
    capabilities.virtualKeyboardLost = m_virtualKeyboardLost;
    capabilities.uinputRefused = m_uinputRefused;
    return capabilities;
}

// Reads the interface's "version" property through the standard Properties interface. An error, a
// timeout and a missing interface all give 0, so callers cannot tell a slow portal from one
// without the interface.
uint PortalSessionProbe::portalVersion(const QDBusConnection& bus, const QString& interface)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(PortalRequest::kService), QLatin1String(PortalRequest::kPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interface << QStringLiteral("version");
    // Blocks the calling thread until the answer or the ceiling.
    const QDBusMessage answer = bus.call(get, QDBus::Block, kPortalAnswerMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        return 0;
    }
    // Properties.Get wraps its value in a variant, hence the two steps; a value that is no number
    // becomes 0.
    return answer.arguments().constFirst().value<QDBusVariant>().variant().toUInt();
}

// The bus starts the portal at its first call and holds every call until the portal has taken its
// name. A start longer than one answer's ceiling would read the interfaces asked meanwhile as
// missing for the whole run (no remote desktop: nothing pasted into native windows), so the start
// has a ceiling of its own and the interfaces are asked once the portal is there.
bool PortalSessionProbe::startPortal(const QDBusConnection& bus)
{
    const QDBusConnectionInterface* daemon = bus.interface();
    // A portal already on the bus needs no start. Without a bus interface, or when the question
    // fails, the start is tried anyway and its answer decides.
    if (daemon && daemon->isServiceRegistered(QLatin1String(PortalRequest::kService))) {
        return true;
    }
    QDBusMessage start = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    // The flags argument must be an unsigned integer to match the method's signature; a plain 0
    // would be sent as a signed one.
    start << QLatin1String(PortalRequest::kService) << 0u;
    const QDBusMessage answer = bus.call(start, QDBus::Block, kPortalStartMs);
    // A portal that came up between the check and this call also answers with a normal reply, so
    // only errors and the timeout count as failure.
    if (answer.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPortalProbe) << "The desktop portal did not start (" << answer.errorName()
                                 << answer.errorMessage() << ")";
        return false;
    }
    qCInfo(lcPortalProbe) << "The desktop portal was started for the application";
    return true;
}

// Tells the portal which application id this bus connection belongs to. The portal ties it to the
// connection, so the later portal calls have to go over the same one to benefit.
bool PortalSessionProbe::registerApplication(const QDBusConnection& bus, const QString& applicationId)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(PortalRequest::kService), QLatin1String(PortalRequest::kPath),
        QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
    // The empty map is the method's options argument, which has to be sent even with nothing in
    // it.
    call << applicationId << QVariantMap();
    const QDBusMessage answer = bus.call(call, QDBus::Block, kPortalAnswerMs);
    if (answer.type() == QDBusMessage::ReplyMessage) {
        qCInfo(lcPortalProbe) << "The desktop portal knows the application as" << applicationId;
        return true;
    }
    // A portal without the Registry interface also ends here, as an error reply, so the warning
    // does not mean the portal itself is unusable.
    qCWarning(lcPortalProbe) << "The desktop portal did not register the application as" << applicationId
                             << "(" << answer.errorName() << answer.errorMessage()
                             << "): desktops that name programs by it (GNOME) bind no global shortcut for it";
    return false;
}

#pragma once

#include "Platform/AccessibleTree.h"
#include "Platform/Atspi/AtspiEventReceiver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <optional>

// The private connection to the AT-SPI2 accessibility bus, whose address org.a11y.Bus hands out
// on the session bus, made on first use and kept while it lasts (a bus that went away is
// connected to again, its event subscriptions taken over), and the calls of one request on it.
// Lives on the accessibility layer's thread and is used from nowhere else.
//
// Each call waits for its answer at most kCallTimeoutMs and never beyond the deadline of the
// current request (begin()). An unanswered call marks the request timed out.
class AtspiBusConnection
{
public:
    static constexpr int kCallTimeoutMs = 600;

    // Events the connection is asked to watch are handed to `events` on this thread.
    AtspiBusConnection(AtspiEventReceiver::Sink events, QDBusConnection sessionBus);
    ~AtspiBusConnection();

    AtspiBusConnection(const AtspiBusConnection&) = delete;
    AtspiBusConnection& operator=(const AtspiBusConnection&) = delete;

    // Starts a request that must be over by `deadline`.
    void begin(std::chrono::steady_clock::time_point deadline);
    bool timedOut() const { return m_timedOut; }

    // The session's accessibility switch (org.a11y.Status "IsEnabled"); nothing without an answer.
    std::optional<bool> isBusEnabled();
    // Sets "IsEnabled" and "ScreenReaderEnabled"; whether both were accepted.
    bool announceScreenReader();

    // A method call on an object of the accessibility bus, and a property read through
    // org.freedesktop.DBus.Properties; nothing when it failed.
    std::optional<QVariantList> callObject(const AccessibleRef& object, const char* interface,
                                           const char* method, const QVariantList& arguments = {});
    std::optional<QVariant> property(const AccessibleRef& object, const char* interface, const char* name);
    // A call to the accessibility bus's own daemon (org.freedesktop.DBus).
    std::optional<QVariantList> callBusDaemon(const QString& method, const QVariantList& arguments);
    static QDBusMessage objectMessage(const AccessibleRef& object, const char* interface, const char* method,
                                      const QVariantList& arguments = {});
    // Sends every message before waiting for any answer; the answers in the same order, each
    // nothing when it failed. Used for the reads of one element, so an element costs one round
    // trip rather than one per attribute.
    QList<std::optional<QVariantList>> callAll(const QList<QDBusMessage>& messages);

    // Receives the events of an AT-SPI kind ("object:state-changed") from now on; false for an
    // unknown kind or when the registry cannot be asked.
    bool watchEvents(const QString& kind);

private:
    // The answer to one call on `connection`, or nothing (failed, unanswered, out of time).
    std::optional<QVariantList> call(const QDBusConnection& connection, QDBusMessage message);
    // The connection to the accessibility bus, made on first use; nothing while it cannot be made.
    std::optional<QDBusConnection> bus();
    int timeLeftMs();
    // Receives the events of `kind` on `connection` and asks the registry to have them sent.
    bool subscribe(const QDBusConnection& connection, const QString& kind);

    AtspiEventReceiver m_receiver;
    QDBusConnection m_sessionBus;
    QString m_connectionName;
    bool m_connected = false;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_timedOut = false;
    QStringList m_watched;
};

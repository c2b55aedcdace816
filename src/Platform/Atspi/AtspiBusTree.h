#pragma once

#include "Platform/AccessibleActions.h"
#include "Platform/AccessibleTree.h"
#include "Platform/Atspi/AtspiEventReceiver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <optional>

// The AT-SPI2 accessibility bus spoken directly over D-Bus (no libatspi, no GLib main loop): a
// private connection to the bus whose address org.a11y.Bus hands out on the session bus, made
// on first use and kept while it lasts. Lives on the accessibility layer's thread and is used from nowhere
// else.
//
// Each call waits for its answer at most kCallTimeoutMs and never beyond the deadline of the
// current request (begin()). An unanswered call marks the request timed out (see AccessibleTree).
class AtspiBusTree : public AccessibleTree, private AccessibleActions
{
public:
    static constexpr int kCallTimeoutMs = 600;

    // Events the tree is asked to watch are handed to `events` on this thread.
    explicit AtspiBusTree(AtspiEventReceiver::Sink events,
                          QDBusConnection sessionBus = QDBusConnection::sessionBus());
    ~AtspiBusTree() override;

    AtspiBusTree(const AtspiBusTree&) = delete;
    AtspiBusTree& operator=(const AtspiBusTree&) = delete;

    // Starts a request that must be over by `deadline`.
    void begin(std::chrono::steady_clock::time_point deadline);

    std::optional<bool> isBusEnabled() override;
    bool announceScreenReader() override;
    AccessibleRef desktop() override;
    std::optional<int> childCount(const AccessibleRef& object) override;
    std::optional<AccessibleRef> childAt(const AccessibleRef& object, int index) override;
    std::optional<AccessibleStates> states(const AccessibleRef& object) override;
    std::optional<QString> name(const AccessibleRef& object) override;
    std::optional<QString> roleName(const AccessibleRef& object) override;
    std::optional<qint64> processId(const AccessibleRef& object) override;
    std::optional<AccessibleRef> application(const AccessibleRef& object) override;
    std::optional<bool> hasText(const AccessibleRef& object) override;
    std::optional<QString> selectedText(const AccessibleRef& object) override;
    std::optional<QString> documentAddress(const AccessibleRef& object) override;
    bool watchEvents(const QString& kind) override;
    bool timedOut() const override { return m_timedOut; }

    std::optional<ElementFacts> facts(const AccessibleRef& object) override;
    QList<std::optional<ElementFacts>> facts(const QList<AccessibleRef>& objects) override;
    std::optional<QList<AccessibleRef>> children(const AccessibleRef& object) override;
    std::optional<AccessibleRef> parent(const AccessibleRef& object) override;
    std::optional<int> indexInParent(const AccessibleRef& object) override;
    std::optional<QPoint> cellPosition(const AccessibleRef& table, int childIndex) override;
    std::optional<QString> text(const AccessibleRef& object) override;
    AccessibleActions& actions() override { return *this; }

private:
    std::optional<QStringList> actionNames(const AccessibleRef& object) override;
    bool doAction(const AccessibleRef& object, int index) override;
    bool setText(const AccessibleRef& object, const QString& text) override;
    bool setNumber(const AccessibleRef& object, double value) override;
    bool grabFocus(const AccessibleRef& object) override;
    bool selectChild(const AccessibleRef& container, int index) override;

    // Sends every message before waiting for any answer; the answers in the same order, each
    // nothing when it failed. Used for the reads of one element, so an element costs one round
    // trip rather than one per attribute.
    QList<std::optional<QVariantList>> callAll(const QList<QDBusMessage>& messages);
    // The calls of one element's read, and its facts from their answers starting at `first`.
    QList<QDBusMessage> factsMessages(const AccessibleRef& object) const;
    static std::optional<ElementFacts> factsFrom(const QList<std::optional<QVariantList>>& answers,
                                                 qsizetype first);
    QDBusMessage objectMessage(const AccessibleRef& object, const char* interface, const char* method,
                               const QVariantList& arguments = {}) const;

    // The answer to one call on `connection`, or nothing (failed, unanswered, out of time).
    std::optional<QVariantList> call(const QDBusConnection& connection, QDBusMessage message);
    std::optional<QVariantList> callObject(const AccessibleRef& object, const char* interface,
                                           const char* method, const QVariantList& arguments = {});
    std::optional<QVariant> property(const AccessibleRef& object, const char* interface, const char* name);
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

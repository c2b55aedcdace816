#pragma once

#include "Platform/AccessibleTree.h"
#include "Platform/Atspi/AtspiBusActions.h"
#include "Platform/Atspi/AtspiBusConnection.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <optional>

// The AT-SPI2 accessibility bus spoken directly over D-Bus (no libatspi, no GLib main loop): the
// reads of the accessibility tree over the bus connection (AtspiBusConnection), the actions on
// its elements (AtspiBusActions). Lives on the accessibility layer's thread and is used from
// nowhere else.
//
// Each call waits for its answer at most AtspiBusConnection::kCallTimeoutMs and never beyond the
// deadline of the current request (begin()). An unanswered call marks the request timed out (see
// AccessibleTree).
class AtspiBusTree : public AccessibleTree
{
public:
    // Events the tree is asked to watch are handed to `events` on this thread.
    explicit AtspiBusTree(AtspiEventReceiver::Sink events,
                          QDBusConnection sessionBus = QDBusConnection::sessionBus());
    ~AtspiBusTree() override;

    AtspiBusTree(const AtspiBusTree&) = delete;
    AtspiBusTree& operator=(const AtspiBusTree&) = delete;

    // Starts a request that must be over by `deadline`.
    void begin(std::chrono::steady_clock::time_point deadline) { m_bus.begin(deadline); }

    std::optional<bool> isBusEnabled() override { return m_bus.isBusEnabled(); }
    bool announceScreenReader() override { return m_bus.announceScreenReader(); }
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
    bool watchEvents(const QString& kind) override { return m_bus.watchEvents(kind); }
    bool timedOut() const override { return m_bus.timedOut(); }

    std::optional<ElementFacts> facts(const AccessibleRef& object) override;
    QList<std::optional<ElementFacts>> facts(const QList<AccessibleRef>& objects) override;
    std::optional<QList<AccessibleRef>> children(const AccessibleRef& object) override;
    std::optional<AccessibleRef> parent(const AccessibleRef& object) override;
    std::optional<int> indexInParent(const AccessibleRef& object) override;
    std::optional<QPoint> cellPosition(const AccessibleRef& table, int childIndex) override;
    std::optional<QString> text(const AccessibleRef& object) override;
    AccessibleActions& actions() override { return m_actions; }

private:
    // The calls of one element's read, and its facts from their answers starting at `first`.
    static QList<QDBusMessage> factsMessages(const AccessibleRef& object);
    static std::optional<ElementFacts> factsFrom(const QList<std::optional<QVariantList>>& answers,
                                                 qsizetype first);

    AtspiBusConnection m_bus;
    AtspiBusActions m_actions;
};

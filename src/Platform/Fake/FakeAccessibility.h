#pragma once

#include "Platform/Accessibility.h"
#include "Platform/AccessibleActions.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

// An accessibility tree held in memory. Applications are added under the desktop, objects under
// them; an object can be told not to answer, and a call to it then times the request out as a
// frozen application would.
class FakeAccessibleTree : public AccessibleTree, public AccessibleActions
{
public:
    struct Node
    {
        QString name;
        QString role;
        // Bits of AccessibleState.
        quint64 states = 0;
        // The object's selected text; nothing when it has no text.
        std::optional<QString> selectedText;
        bool answers = true;
        // What the UI actuator reads and changes.
        QString description;
        std::optional<QRect> extents;
        // The whole text, for objects that offer text.
        std::optional<QString> text;
        // The address of the document the object shows.
        std::optional<QString> document;
        std::optional<double> value;
        QStringList actions;
        bool editable = false;
        // Children that can be selected through this container.
        bool selects = false;
        QHash<QString, QString> attributes;
        // A table cell's column (x) and row (y), as its table tells them.
        std::optional<QPoint> cell;
    };

    // One action done on an object: its kind ("action:click", "text", "number", "focus",
    // "select:2") and the object.
    struct Done
    {
        QString kind;
        AccessibleRef object;
    };

    static quint64 bit(AccessibleState state) { return quint64(1) << int(state); }

    // A new application of this process on the desktop.
    AccessibleRef addApplication(const QString& name, qint64 processId);
    // A new object under `parent`, in the parent's application.
    AccessibleRef add(const AccessibleRef& parent, Node node);
    Node& node(const AccessibleRef& object) { return m_nodes[key(object)].node; }
    // Takes the object and everything below it away, as a closed window goes: calls to them fail
    // at once.
    void remove(const AccessibleRef& object);
    void setBusEnabled(bool enabled) { m_busEnabled = enabled; }
    // Called whenever a call reaches an object, before the object answers: a test acts there as
    // the user would while an application takes its time.
    std::function<void()> onReach;
    // The event names watched so far.
    QStringList watchedKinds() const { return m_watched; }

    void begin() { m_timedOut = false; }

    std::optional<bool> isBusEnabled() override { return m_busEnabled; }
    bool announceScreenReader() override
    {
        m_screenReaderAnnounced = true;
        return true;
    }
    bool screenReaderAnnounced() const { return m_screenReaderAnnounced; }
    AccessibleRef desktop() override { return kDesktop; }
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
    std::optional<QList<AccessibleRef>> children(const AccessibleRef& object) override;
    std::optional<AccessibleRef> parent(const AccessibleRef& object) override;
    std::optional<int> indexInParent(const AccessibleRef& object) override;
    std::optional<QPoint> cellPosition(const AccessibleRef& table, int childIndex) override;
    std::optional<QString> text(const AccessibleRef& object) override;
    AccessibleActions& actions() override { return *this; }

    std::optional<QStringList> actionNames(const AccessibleRef& object) override;
    bool doAction(const AccessibleRef& object, int index) override;
    bool setText(const AccessibleRef& object, const QString& text) override;
    bool setNumber(const AccessibleRef& object, double value) override;
    bool grabFocus(const AccessibleRef& object) override;
    bool selectChild(const AccessibleRef& container, int index) override;

    // Every action done so far, and the objects whose text was read.
    QList<Done> done() const { return m_done; }
    void clearDone() { m_done.clear(); }
    QList<AccessibleRef> textReads() const { return m_textReads; }

private:
    struct Entry
    {
        Node node;
        qint64 processId = 0;
        AccessibleRef application;
        QList<AccessibleRef> children;
        AccessibleRef parent;
    };

    inline static const AccessibleRef kDesktop{QStringLiteral("fake.registry"), QStringLiteral("/root")};

    static QString key(const AccessibleRef& object) { return object.service + object.path; }
    // The object's entry when it answers; nothing (and the request timed out) when it does not.
    const Entry* reach(const AccessibleRef& object);

    QHash<QString, Entry> m_nodes{{key(kDesktop), Entry{}}};
    int m_nextId = 0;
    bool m_busEnabled = true;
    bool m_screenReaderAnnounced = false;
    bool m_timedOut = false;
    QStringList m_watched;
    QList<Done> m_done;
    QList<AccessibleRef> m_textReads;
};

// The accessibility layer over a FakeAccessibleTree: requests run queued, one at a time, on the
// thread of this object, with the same deadline rule as the real layer.
class FakeAccessibility : public Accessibility
{
    Q_OBJECT

public:
    using Accessibility::Accessibility;

    FakeAccessibleTree& tree() { return m_tree; }
    // Hands an event to the watchers as an application would send it.
    void sendEvent(const AccessibleEvent& event) { Q_EMIT objectEvent(event); }

protected:
    void post(Request request) override;

private:
    FakeAccessibleTree m_tree;
};

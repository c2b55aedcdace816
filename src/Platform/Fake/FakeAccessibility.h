#pragma once

#include "Platform/Accessibility.h"

#include <QHash>
#include <QList>
#include <QStringList>

// An accessibility tree held in memory. Applications are added under the desktop, objects under
// them; an object can be told not to answer, and a call to it then times the request out as a
// frozen application would.
class FakeAccessibleTree : public AccessibleTree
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
    };

    static quint64 bit(AccessibleState state) { return quint64(1) << int(state); }

    // A new application of this process on the desktop.
    AccessibleRef addApplication(const QString& name, qint64 processId);
    // A new object under `parent`, in the parent's application.
    AccessibleRef add(const AccessibleRef& parent, Node node);
    Node& node(const AccessibleRef& object) { return m_nodes[key(object)].node; }
    void setBusEnabled(bool enabled) { m_busEnabled = enabled; }
    // The event names watched so far.
    QStringList watchedKinds() const { return m_watched; }

    void begin() { m_timedOut = false; }

    std::optional<bool> isBusEnabled() override { return m_busEnabled; }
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
    bool watchEvents(const QString& kind) override;
    bool timedOut() const override { return m_timedOut; }

private:
    struct Entry
    {
        Node node;
        qint64 processId = 0;
        AccessibleRef application;
        QList<AccessibleRef> children;
    };

    inline static const AccessibleRef kDesktop{QStringLiteral("fake.registry"), QStringLiteral("/root")};

    static QString key(const AccessibleRef& object) { return object.service + object.path; }
    // The object's entry when it answers; nothing (and the request timed out) when it does not.
    const Entry* reach(const AccessibleRef& object);

    QHash<QString, Entry> m_nodes{{key(kDesktop), Entry{}}};
    int m_nextId = 0;
    bool m_busEnabled = true;
    bool m_timedOut = false;
    QStringList m_watched;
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

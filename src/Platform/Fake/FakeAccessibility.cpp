/*
 * An accessibility tree held in memory, for code that would otherwise ask running applications.
 * Entries are found by the key of their reference and linked through child lists and parent
 * references. Questions about an object go through reach(), which can act out an application that
 * does not answer; only processId() goes past it. Actions that succeed are noted in m_done, and
 * post() runs requests against the tree from the event loop.
 */
#include "Platform/Fake/FakeAccessibility.h"

#include <QMetaObject>

// Each application gets a service name of its own. The counter is shared with add(), so numbers do
// not repeat: after 4 an application is ":1.5" and the next object "/object/6".
AccessibleRef FakeAccessibleTree::addApplication(const QString& name, qint64 processId)
{
    const AccessibleRef application{QStringLiteral(":1.%1").arg(++m_nextId), QStringLiteral("/root")};
    Entry entry;
    entry.node.name = name;
    entry.node.role = QStringLiteral("application");
    entry.processId = processId;
    entry.application = application;
    m_nodes.insert(key(application), entry);
    m_nodes[key(kDesktop)].children.append(application);
    return application;
}

// The new object takes its service, process and application from the parent, so the parent has to
// be in the tree already.
AccessibleRef FakeAccessibleTree::add(const AccessibleRef& parent, Node node)
{
    const Entry& owner = m_nodes[key(parent)];
    const AccessibleRef object{parent.service, QStringLiteral("/object/%1").arg(++m_nextId)};
    m_nodes.insert(key(object), Entry{std::move(node), owner.processId, owner.application, {}, parent});
    // Looked up again, because the insertion may have moved the entries and `owner` can no longer
    // be relied on.
    m_nodes[key(parent)].children.append(object);
    return object;
}

void FakeAccessibleTree::remove(const AccessibleRef& object)
{
    const auto found = m_nodes.constFind(key(object));
    if (found == m_nodes.constEnd()) {
        return;
    }
    // Copied, because each removed child is also taken out of this entry's list and the removals
    // may invalidate `found`.
    const QList<AccessibleRef> children = found->children;
    const AccessibleRef parent = found->parent;
    for (const AccessibleRef& child : children) {
        remove(child);
    }
    m_nodes.remove(key(object));
    if (const auto above = m_nodes.find(key(parent)); above != m_nodes.end()) {
        above->children.removeAll(object);
    }
}

// The hook runs before the lookup, so a change it makes to the tree already counts for this
// question. An unknown object just gives null, but one that does not answer also sets m_timedOut,
// after which every object gives null.
const FakeAccessibleTree::Entry* FakeAccessibleTree::reach(const AccessibleRef& object)
{
    if (onReach) {
        onReach();
    }
    const auto found = m_nodes.constFind(key(object));
    if (m_timedOut || found == m_nodes.constEnd()) {
        return nullptr;
    }
    if (!found->node.answers) {
        m_timedOut = true;
        return nullptr;
    }
    return &*found;
}

std::optional<int> FakeAccessibleTree::childCount(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<int>(int(entry->children.size())) : std::nullopt;
}

// An index out of range gives the same empty result as an object that cannot be reached.
std::optional<AccessibleRef> FakeAccessibleTree::childAt(const AccessibleRef& object, int index)
{
    const Entry* entry = reach(object);
    if (!entry || index < 0 || index >= entry->children.size()) {
        return std::nullopt;
    }
    return entry->children.at(index);
}

std::optional<AccessibleStates> FakeAccessibleTree::states(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<AccessibleStates>(AccessibleStates{entry->node.states}) : std::nullopt;
}

std::optional<QString> FakeAccessibleTree::name(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<QString>(entry->node.name) : std::nullopt;
}

std::optional<QString> FakeAccessibleTree::roleName(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<QString>(entry->node.role) : std::nullopt;
}

std::optional<qint64> FakeAccessibleTree::processId(const AccessibleRef& object)
{
    // The bus, not the application, knows the process: asked even of an object that does not answer.
    const auto found = m_nodes.constFind(key(object));
    return found == m_nodes.constEnd() ? std::nullopt : std::optional<qint64>(found->processId);
}

std::optional<AccessibleRef> FakeAccessibleTree::application(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<AccessibleRef>(entry->application) : std::nullopt;
}

// Goes by whether a selection is set, so an empty selected text still counts as having text.
std::optional<bool> FakeAccessibleTree::hasText(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<bool>(entry->node.selectedText.has_value()) : std::nullopt;
}

std::optional<QString> FakeAccessibleTree::selectedText(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    // Empty both when the object cannot be reached and when it has no selection; the caller cannot
    // tell the two apart.
    return entry ? entry->node.selectedText : std::nullopt;
}

std::optional<QString> FakeAccessibleTree::documentAddress(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? entry->node.document : std::nullopt;
}

bool FakeAccessibleTree::watchEvents(const QString& kind)
{
    m_watched.append(kind);
    return true;
}

// The request never runs inside this call but later, from the event loop of this object's thread.
// The deadline is compared at that moment, so time spent in the queue counts. A late request is
// still called, with a null tree, so its sender gets an answer.
void FakeAccessibility::post(Request request)
{
    QMetaObject::invokeMethod(
        this,
        [this, request = std::move(request)] {
            if (Clock::now() >= request.deadline) {
                request.run(nullptr, AccessibilityFailure::TimedOut);
                return;
            }
            m_tree.begin();
            request.run(&m_tree, AccessibilityFailure::Unavailable);
        },
        Qt::QueuedConnection);
}

// Gathers everything after a single reach(), so onReach fires once where separate questions would
// fire it each time.
std::optional<AccessibleTree::ElementFacts> FakeAccessibleTree::facts(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    if (!entry) {
        return std::nullopt;
    }
    ElementFacts facts;
    facts.name = entry->node.name;
    facts.description = entry->node.description;
    facts.roleName = entry->node.role;
    facts.states = AccessibleStates{entry->node.states};
    facts.extents = entry->node.extents;
    facts.childCount = int(entry->children.size());
    facts.attributes = entry->node.attributes;
    facts.currentValue = entry->node.value;
    // The interface names are derived from the node: Text when a text is set, even an empty one,
    // and Action when there is at least one action.
    if (entry->node.text) {
        facts.interfaces.append(QStringLiteral("org.a11y.atspi.Text"));
    }
    if (!entry->node.actions.isEmpty()) {
        facts.interfaces.append(QStringLiteral("org.a11y.atspi.Action"));
    }
    return facts;
}

std::optional<QList<AccessibleRef>> FakeAccessibleTree::children(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<QList<AccessibleRef>>(entry->children) : std::nullopt;
}

std::optional<AccessibleRef> FakeAccessibleTree::parent(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    // An empty service stands for no parent, as with applications, for which addApplication() sets
    // none.
    if (!entry || entry->parent.service.isEmpty()) {
        return std::nullopt;
    }
    return entry->parent;
}

std::optional<int> FakeAccessibleTree::indexInParent(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    if (!entry) {
        return std::nullopt;
    }
    // Searched in the parent's list. An object that is not listed there gives -1, which becomes an
    // empty result.
    const int index = int(m_nodes.value(key(entry->parent)).children.indexOf(object));
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

// Reaches the table and then the child, so onReach can fire twice and either of them can fail to
// answer.
std::optional<QPoint> FakeAccessibleTree::cellPosition(const AccessibleRef& table, int childIndex)
{
    const std::optional<AccessibleRef> child = childAt(table, childIndex);
    const Entry* entry = child ? reach(*child) : nullptr;
    return entry ? entry->node.cell : std::nullopt;
}

std::optional<QString> FakeAccessibleTree::text(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    if (!entry) {
        return std::nullopt;
    }
    // Noted even if the object turns out to have no text, but not when it could not be reached.
    m_textReads.append(object);
    return entry->node.text;
}

std::optional<QStringList> FakeAccessibleTree::actionNames(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    return entry ? std::optional<QStringList>(entry->node.actions) : std::nullopt;
}

// Changes nothing in the tree and only notes the action by name: index 0 of a node whose first
// action is "click" is noted as "action:click".
bool FakeAccessibleTree::doAction(const AccessibleRef& object, int index)
{
    const Entry* entry = reach(object);
    if (!entry || index < 0 || index >= entry->node.actions.size()) {
        return false;
    }
    m_done.append({QStringLiteral("action:") + entry->node.actions.at(index), object});
    return true;
}

bool FakeAccessibleTree::setText(const AccessibleRef& object, const QString& text)
{
    // reach() comes first, so node() is asked only about an object known to exist.
    if (!reach(object) || !node(object).editable) {
        return false;
    }
    node(object).text = text;
    m_done.append({QStringLiteral("text"), object});
    return true;
}

// A node takes a number only if it already has one; an unset value marks it as not numeric, and
// the call is refused without a note.
bool FakeAccessibleTree::setNumber(const AccessibleRef& object, double value)
{
    if (!reach(object) || !node(object).value) {
        return false;
    }
    node(object).value = value;
    m_done.append({QStringLiteral("number"), object});
    return true;
}

bool FakeAccessibleTree::grabFocus(const AccessibleRef& object)
{
    const Entry* entry = reach(object);
    if (!entry) {
        return false;
    }
    // The focus moves: no other object of the application keeps it.
    const AccessibleRef application = entry->application;
    for (Entry& other : m_nodes) {
        if (other.application == application) {
            other.node.states &= ~bit(AccessibleState::Focused);
        }
    }
    // Set after the loop, which clears the bit on this object too.
    node(object).states |= bit(AccessibleState::Focused);
    m_done.append({QStringLiteral("focus"), object});
    return true;
}

// Needs a container marked as selecting and an index among its children. The choice is only noted,
// as "select:2" for the third child: the child is not reached and its states stay as they were.
bool FakeAccessibleTree::selectChild(const AccessibleRef& container, int index)
{
    const Entry* entry = reach(container);
    if (!entry || !entry->node.selects || index < 0 || index >= entry->children.size()) {
        return false;
    }
    m_done.append({QStringLiteral("select:%1").arg(index), container});
    return true;
}

#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class AccessibleActions;

// One object on the accessibility bus: the bus name of the application that owns it and the
// object's path there.
struct AccessibleRef
{
    QString service;
    QString path;

    bool operator==(const AccessibleRef&) const = default;
};

// The states of an object a request asks about, numbered as the AT-SPI protocol numbers them.
enum class AccessibleState
{
    Active = 1,
    Focused = 12,
    Showing = 25,
    // States the UI actuator reads.
    Checked = 4,
    Editable = 7,
    Enabled = 8,
    Iconified = 15,
    MultiLine = 17,
    Pressed = 20,
    Selected = 23,
    Sensitive = 24,
    SingleLine = 26,
    Visible = 30,
    Indeterminate = 32
};

// The set of states of one object, as the bus sends it (one bit per state).
struct AccessibleStates
{
    quint64 bits = 0;

    bool has(AccessibleState state) const { return (bits >> int(state)) & 1U; }
};

// Other applications' accessibility trees as a request sees them. Only the accessibility layer's
// own thread holds a tree, and only while it runs one request (Accessibility::request).
//
// Every call asks one application (or the bus) and waits for its answer, at most until the
// request's deadline. A call returns nothing when it failed or was not answered in time. Once an
// application has left a call unanswered or the deadline has passed, timedOut() is true and every
// further call of the request returns nothing at once: a frozen application costs one wait, not
// one per object.
class AccessibleTree
{
public:
    virtual ~AccessibleTree() = default;

    // Whether the session's accessibility switch is on (toolkits publish their trees only then).
    virtual std::optional<bool> isBusEnabled() = 0;
    // Tells the session's applications that an assistive technology reads them: the switch and
    // the screen reader flag of org.a11y.Status. Some toolkits (Chromium, Electron) build their
    // whole tree only then. It holds for every application of the session and is never undone;
    // false when the bus refused or did not answer.
    virtual bool announceScreenReader() = 0;
    // The desktop: its children are the applications on the bus.
    virtual AccessibleRef desktop() = 0;
    virtual std::optional<int> childCount(const AccessibleRef& object) = 0;
    virtual std::optional<AccessibleRef> childAt(const AccessibleRef& object, int index) = 0;
    virtual std::optional<AccessibleStates> states(const AccessibleRef& object) = 0;
    virtual std::optional<QString> name(const AccessibleRef& object) = 0;
    // The role in the toolkit's English wording ("text", "push button", ...).
    virtual std::optional<QString> roleName(const AccessibleRef& object) = 0;
    // The process of the application that owns the object.
    virtual std::optional<qint64> processId(const AccessibleRef& object) = 0;
    // The application object the object belongs to.
    virtual std::optional<AccessibleRef> application(const AccessibleRef& object) = 0;
    // Whether the object offers text (and so a selection).
    virtual std::optional<bool> hasText(const AccessibleRef& object) = 0;
    // The text of the object's first selected range; empty when nothing is selected.
    virtual std::optional<QString> selectedText(const AccessibleRef& object) = 0;
    // The address of the document the object shows (its document's "DocURL", else its "URI"):
    // nothing when the object shows no document or names no address.
    virtual std::optional<QString> documentAddress(const AccessibleRef& object) = 0;
    // Asks the applications to send events of this AT-SPI name ("object:text-changed") and starts
    // receiving them; false when that failed. Received events reach Accessibility::objectEvent.
    virtual bool watchEvents(const QString& kind) = 0;

    virtual bool timedOut() const = 0;

    // --- Reading and acting on elements for the UI actuator ---

    // What one read of an element brings: everything the actuator shows of it, asked of the
    // application in one pipelined round of calls. Fields the element does not offer are empty.
    struct ElementFacts
    {
        QString name;
        QString description;
        QString roleName;
        AccessibleStates states;
        std::optional<QRect> extents;
        int childCount = 0;
        QStringList interfaces;
        QHash<QString, QString> attributes;
        std::optional<double> currentValue;
    };

    // One read of the element (nothing when it does not answer).
    virtual std::optional<ElementFacts> facts(const AccessibleRef& object) = 0;
    // One read of each element, in order, every call asked before any answer is waited for (the
    // children of one element cost one round trip, not one each).
    virtual QList<std::optional<ElementFacts>> facts(const QList<AccessibleRef>& objects)
    {
        QList<std::optional<ElementFacts>> all;
        all.reserve(objects.size());
        for (const AccessibleRef& object : objects) {
            all.append(facts(object));
        }
        return all;
    }
    // All children in one call.
    virtual std::optional<QList<AccessibleRef>> children(const AccessibleRef& object) = 0;
    virtual std::optional<AccessibleRef> parent(const AccessibleRef& object) = 0;
    virtual std::optional<int> indexInParent(const AccessibleRef& object) = 0;
    // The zero-based column (x) and row (y) of the table's child at this index, as the table
    // itself tells; nothing when it does not.
    virtual std::optional<QPoint> cellPosition(const AccessibleRef& table, int childIndex) = 0;
    // The whole text of an object that offers text. Callers never ask it of a password field.
    virtual std::optional<QString> text(const AccessibleRef& object) = 0;
    // The actions on elements, on the same connection and under the same deadline.
    virtual AccessibleActions& actions() = 0;
};

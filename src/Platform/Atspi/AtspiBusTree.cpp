/*
 * Reads the accessibility tree one question at a time over m_bus and turns each D-Bus reply into a
 * Qt or project type. Most methods make one call and return nullopt when no usable reply came, so
 * an empty string or a zero is an answer and not a failure. The bulk read works differently:
 * factsMessages() lists an element's calls, callAll() sends them together, and factsFrom() picks
 * the answers out by position. Those two functions must therefore agree on the order. References
 * pass through one rule throughout: an empty service or the null path means no object.
 */
#include "Platform/Atspi/AtspiBusTree.h"

#include "Platform/Atspi/AtspiNames.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>

using namespace AtspiNames;

namespace {

// A reference as the bus sends it: a (so) structure.
std::optional<AccessibleRef> toRef(const QVariant& value)
{
    // Basic D-Bus types arrive as ordinary QVariants; only a structure is still wrapped in a
    // QDBusArgument, so anything else cannot be a reference.
    if (!value.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    // Must stay const: QDBusArgument picks its reading overloads of beginStructure() and
    // endStructure() on a const object, and the non-const ones are for writing.
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(so)")) {
        return std::nullopt;
    }
    AccessibleRef ref;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> ref.service >> path;
    argument.endStructure();
    ref.path = path.path();
    if (ref.service.isEmpty() || ref.path == QLatin1String(kNullPath)) {
        return std::nullopt;
    }
    return ref;
}

// Component.GetExtents in screen (root window) coordinates.
constexpr uint kScreenCoordinates = 0;

// The state set comes as 32-bit words, low word first: {2, 1} becomes 2 + (1 << 32) = 4294967298.
// A missing word leaves its bits at their default, and words after the second are ignored.
AccessibleStates statesOf(const QVariant& value)
{
    const auto words = qdbus_cast<QList<uint>>(value);
    AccessibleStates states;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // The cast has to come before the shift, since shifting a 32-bit value by 32 is undefined.
        states.bits |= quint64(words[i]) << (32 * i);
    }
    return states;
}

// The four integers are read in the order they are sent, x, y, width, height; a reply that is no
// structure gives nullopt.
std::optional<QRect> rectOf(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = value.value<QDBusArgument>();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}

} // namespace

// m_actions is constructed from m_bus, so m_bus must stay declared before it in the class: members
// are built in declaration order, whatever the order here.
AtspiBusTree::AtspiBusTree(AtspiEventReceiver::Sink events, QDBusConnection sessionBus)
    : m_bus(std::move(events), std::move(sessionBus)), m_actions(m_bus)
{}

AtspiBusTree::~AtspiBusTree() = default;

// Put together from constants without a call, so getting a reference back does not show that the
// registry answers.
AccessibleRef AtspiBusTree::desktop()
{
    return {QLatin1String(kRegistry), QLatin1String(kRootPath)};
}

std::optional<int> AtspiBusTree::childCount(const AccessibleRef& object)
{
    const std::optional<QVariant> count = m_bus.property(object, kAccessible, "ChildCount");
    if (!count) {
        return std::nullopt;
    }
    return count->toInt();
}

std::optional<AccessibleRef> AtspiBusTree::childAt(const AccessibleRef& object, int index)
{
    const std::optional<QVariantList> reply =
        m_bus.callObject(object, kAccessible, "GetChildAtIndex", {index});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    // A null reference also becomes nullopt, so a caller cannot tell "no such child" from a failed
    // call by the result alone.
    return toRef(reply->constFirst());
}

std::optional<AccessibleStates> AtspiBusTree::states(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAccessible, "GetState");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return statesOf(reply->constFirst());
}

std::optional<QString> AtspiBusTree::name(const AccessibleRef& object)
{
    const std::optional<QVariant> value = m_bus.property(object, kAccessible, "Name");
    if (!value) {
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QString> AtspiBusTree::roleName(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAccessible, "GetRoleName");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().toString();
}

// Only the service part of the reference matters here, so all objects on one connection give the
// same process.
std::optional<qint64> AtspiBusTree::processId(const AccessibleRef& object)
{
    // The bus itself knows the process behind each connection; the application is not asked.
    const std::optional<QVariantList> reply =
        m_bus.callBusDaemon(QStringLiteral("GetConnectionUnixProcessID"), {object.service});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    // The bus reports an unsigned 32-bit number; going through toUInt() before widening keeps
    // large values positive.
    return qint64(reply->constFirst().toUInt());
}

std::optional<AccessibleRef> AtspiBusTree::application(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAccessible, "GetApplication");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return toRef(reply->constFirst());
}

std::optional<bool> AtspiBusTree::hasText(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAccessible, "GetInterfaces");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    // An object that lists no interfaces gives false; nullopt is kept for a call that brought no
    // reply.
    return qdbus_cast<QStringList>(reply->constFirst()).contains(QLatin1String(kText));
}

// Takes up to three calls, each needing the one before: the number of selections, the offsets of
// the first, then the text between them. With offsets 4 and 9 the last call is GetText(4, 9).
// Further selections are not read.
std::optional<QString> AtspiBusTree::selectedText(const AccessibleRef& object)
{
    const std::optional<QVariantList> count = m_bus.callObject(object, kText, "GetNSelections");
    if (!count || count->isEmpty()) {
        return std::nullopt;
    }
    if (count->constFirst().toInt() <= 0) {
        // Nothing selected is a valid answer, so it is an empty string and not nullopt.
        return QString();
    }
    const std::optional<QVariantList> range = m_bus.callObject(object, kText, "GetSelection", {0});
    // GetSelection returns start and end as two separate values, not as one structure, hence the
    // check for two.
    if (!range || range->size() < 2) {
        return std::nullopt;
    }
    const std::optional<QVariantList> text =
        m_bus.callObject(object, kText, "GetText", {range->at(0), range->at(1)});
    if (!text || text->isEmpty()) {
        return std::nullopt;
    }
    return text->constFirst().toString();
}

std::optional<QString> AtspiBusTree::documentAddress(const AccessibleRef& object)
{
    // Browsers name the address "DocURL"; other toolkits "URI". An object without the document
    // interface answers with an error, which is no address.
    for (const char* attribute : {"DocURL", "URI"}) {
        const std::optional<QVariantList> reply =
            m_bus.callObject(object, kDocument, "GetAttributeValue", {QLatin1String(attribute)});
        // A failed call ends the search at once; only an empty answer moves on from "DocURL" to
        // "URI".
        if (!reply || reply->isEmpty())
            return std::nullopt;
        if (const QString address = reply->constFirst().toString(); !address.isEmpty())
            return address;
    }
    return std::nullopt;
}

QList<QDBusMessage> AtspiBusTree::factsMessages(const AccessibleRef& object)
{
    // Toolkits answer Properties.Get for each property, not all of them GetAll.
    const auto accessibleProperty = [&](const char* name) {
        return AtspiBusConnection::objectMessage(object, kProperties, "Get",
                                                 {QLatin1String(kAccessible), QLatin1String(name)});
    };
    // factsFrom() reads the answers by their position in this list, from 0 for the role name to 8
    // for the child count. Moving an entry means changing the indexes there; a call added at the
    // end gets index 9 and disturbs none.
    return {
        AtspiBusConnection::objectMessage(object, kAccessible, "GetRoleName"),
        accessibleProperty("Name"),
        AtspiBusConnection::objectMessage(object, kAccessible, "GetState"),
        AtspiBusConnection::objectMessage(object, kAccessible, "GetInterfaces"),
        AtspiBusConnection::objectMessage(object, kAccessible, "GetAttributes"),
        AtspiBusConnection::objectMessage(object, kComponent, "GetExtents", {kScreenCoordinates}),
        AtspiBusConnection::objectMessage(object, kProperties, "Get",
                                          {QLatin1String(kValue), QStringLiteral("CurrentValue")}),
        accessibleProperty("Description"),
        accessibleProperty("ChildCount"),
    };
}

// Needs the answers to all of an element's messages from `first` on, failed ones included as
// nullopt, because the index is not checked against the size of the list.
std::optional<AccessibleTree::ElementFacts>
AtspiBusTree::factsFrom(const QList<std::optional<QVariantList>>& all, qsizetype first)
{
    const auto answer = [&](qsizetype index) -> const std::optional<QVariantList>& {
        return all[first + index];
    };
    // The role name decides whether the element counts as read. Any other missing answer only
    // leaves its own fact at the default.
    if (!answer(0) || answer(0)->isEmpty()) {
        return std::nullopt;
    }
    // Properties.Get wraps its value in a D-Bus variant, which is unwrapped here. A failed call
    // gives an invalid QVariant, which converts to an empty string or 0, so a childCount of 0 can
    // also mean that the property was not answered.
    const auto variant = [&](qsizetype index) {
        return answer(index) && !answer(index)->isEmpty()
                   ? answer(index)->constFirst().value<QDBusVariant>().variant()
                   : QVariant();
    };
    ElementFacts facts;
    facts.roleName = answer(0)->constFirst().toString();
    facts.name = variant(1).toString();
    facts.description = variant(7).toString();
    facts.childCount = variant(8).toInt();
    if (answer(2) && !answer(2)->isEmpty()) {
        facts.states = statesOf(answer(2)->constFirst());
    }
    if (answer(3) && !answer(3)->isEmpty()) {
        facts.interfaces = qdbus_cast<QStringList>(answer(3)->constFirst());
    }
    if (answer(4) && !answer(4)->isEmpty()) {
        const auto attributes = qdbus_cast<QMap<QString, QString>>(answer(4)->constFirst());
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            facts.attributes.insert(it.key(), it.value());
        }
    }
    if (answer(5) && !answer(5)->isEmpty()) {
        facts.extents = rectOf(answer(5)->constFirst());
    }
    // Relies on the interfaces having been filled in above. Without their answer the value is left
    // out, even if the call for it succeeded.
    if (answer(6) && !answer(6)->isEmpty() && facts.interfaces.contains(QLatin1String(kValue))) {
        facts.currentValue = variant(6).toDouble();
    }
    return facts;
}

std::optional<AccessibleTree::ElementFacts> AtspiBusTree::facts(const AccessibleRef& object)
{
    return factsFrom(m_bus.callAll(factsMessages(object)), 0);
}

// The result runs parallel to `objects`: entry i belongs to objects[i], and an element that could
// not be read keeps its place as nullopt.
QList<std::optional<AccessibleTree::ElementFacts>> AtspiBusTree::facts(const QList<AccessibleRef>& objects)
{
    // At most this many elements' calls are in flight at once, so a list of thousands of rows
    // does not queue tens of thousands of calls.
    constexpr qsizetype kElementsPerRound = 128;
    QList<std::optional<ElementFacts>> all;
    all.reserve(objects.size());
    // 300 elements make three rounds, starting at 0, 128 and 256, with 128, 128 and 44 elements;
    // mid() shortens the last one by itself.
    for (qsizetype start = 0; start < objects.size(); start += kElementsPerRound) {
        const QList<AccessibleRef> round = objects.mid(start, kElementsPerRound);
        QList<QDBusMessage> messages;
        for (const AccessibleRef& object : round) {
            messages += factsMessages(object);
        }
        const QList<std::optional<QVariantList>> answers = m_bus.callAll(messages);
        // Derived from the messages, so it follows any change to factsMessages(): 128 elements
        // with 9 calls each give 1152 / 128 = 9, and the answers of the round's element 2 start at
        // 18.
        const qsizetype perElement = messages.size() / std::max<qsizetype>(round.size(), 1);
        for (qsizetype i = 0; i < round.size(); ++i) {
            all.append(factsFrom(answers, i * perElement));
        }
    }
    return all;
}

// Null references are dropped, so a position in the result can differ from the index childAt()
// takes: of A, null, B the list holds B at 1, while the bus knows it as child 2.
std::optional<QList<AccessibleRef>> AtspiBusTree::children(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAccessible, "GetChildren");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    const auto argument = reply->constFirst().value<QDBusArgument>();
    QList<AccessibleRef> children;
    argument.beginArray();
    while (!argument.atEnd()) {
        AccessibleRef ref;
        QDBusObjectPath path;
        // The structure is read to its end before the reference is judged, because atEnd() only
        // advances by reading.
        argument.beginStructure();
        argument >> ref.service >> path;
        argument.endStructure();
        ref.path = path.path();
        if (!ref.service.isEmpty() && ref.path != QLatin1String(kNullPath)) {
            children.append(ref);
        }
    }
    argument.endArray();
    return children;
}

// An object whose parent is the null reference gives nullopt, the same as an unanswered call.
std::optional<AccessibleRef> AtspiBusTree::parent(const AccessibleRef& object)
{
    const std::optional<QVariant> value = m_bus.property(object, kAccessible, "Parent");
    if (!value) {
        return std::nullopt;
    }
    return toRef(*value);
}

std::optional<int> AtspiBusTree::indexInParent(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAccessible, "GetIndexInParent");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    // A negative index is passed on as received, so callers must expect one.
    return reply->constFirst().toInt();
}

// Asks the table for row and column separately and needs both; a negative one means the child has
// no cell.
std::optional<QPoint> AtspiBusTree::cellPosition(const AccessibleRef& table, int childIndex)
{
    const std::optional<QVariantList> row =
        m_bus.callObject(table, "org.a11y.atspi.Table", "GetRowAtIndex", {childIndex});
    const std::optional<QVariantList> column =
        m_bus.callObject(table, "org.a11y.atspi.Table", "GetColumnAtIndex", {childIndex});
    if (!row || row->isEmpty() || !column || column->isEmpty()) {
        return std::nullopt;
    }
    const int rowIndex = row->constFirst().toInt();
    const int columnIndex = column->constFirst().toInt();
    if (rowIndex < 0 || columnIndex < 0) {
        return std::nullopt;
    }
    // x is the column and y the row: a child in row 2, column 1 gives QPoint(1, 2).
    return QPoint(columnIndex, rowIndex);
}

std::optional<QString> AtspiBusTree::text(const AccessibleRef& object)
{
    // An end offset of -1 stands for the end of the text, so no length has to be asked for first.
    const std::optional<QVariantList> reply = m_bus.callObject(object, kText, "GetText", {0, -1});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().toString();
}

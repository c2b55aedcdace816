#include "Platform/Atspi/AtspiBusTree.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcAtspiTree, "kestro.Accessibility", QtInfoMsg)

namespace {

constexpr auto kAccessible = "org.a11y.atspi.Accessible";
constexpr auto kText = "org.a11y.atspi.Text";
constexpr auto kDocument = "org.a11y.atspi.Document";
constexpr auto kProperties = "org.freedesktop.DBus.Properties";
constexpr auto kRegistry = "org.a11y.atspi.Registry";
constexpr auto kRootPath = "/org/a11y/atspi/accessible/root";
constexpr auto kNullPath = "/org/a11y/atspi/null";

// A reference as the bus sends it: a (so) structure.
std::optional<AccessibleRef> toRef(const QVariant& value)
{
    if (!value.canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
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

bool isUnanswered(const QDBusMessage& reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
           name == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kestro-accessibility-%1").arg(counter++);
}

} // namespace

AtspiBusTree::AtspiBusTree(AtspiEventReceiver::Sink events, QDBusConnection sessionBus)
    : m_receiver(std::move(events)), m_sessionBus(std::move(sessionBus)),
      m_connectionName(uniqueConnectionName())
{}

AtspiBusTree::~AtspiBusTree()
{
    if (m_connected) {
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
}

void AtspiBusTree::begin(std::chrono::steady_clock::time_point deadline)
{
    m_deadline = deadline;
    m_timedOut = false;
}

int AtspiBusTree::timeLeftMs()
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
    return int(std::min<qint64>(left.count(), kCallTimeoutMs));
}

std::optional<QVariantList> AtspiBusTree::call(const QDBusConnection& connection, QDBusMessage message)
{
    const int timeout = timeLeftMs();
    if (m_timedOut || timeout <= 0) {
        m_timedOut = true;
        return std::nullopt;
    }
    const QDBusMessage reply = connection.call(message, QDBus::Block, timeout);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return reply.arguments();
    }
    if (isUnanswered(reply) || timeLeftMs() <= 0) {
        qCDebug(lcAtspiTree) << "No answer from" << message.service() << message.member();
        m_timedOut = true;
    }
    return std::nullopt;
}

std::optional<QDBusConnection> AtspiBusTree::bus()
{
    if (m_connected) {
        QDBusConnection connection(m_connectionName);
        if (connection.isConnected()) {
            return connection;
        }
        // The bus went away (its launcher restarted): connect again to the new one.
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_connected = false;
    }
    if (!m_sessionBus.isConnected()) {
        return std::nullopt;
    }
    const auto message =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const std::optional<QVariantList> address = call(m_sessionBus, message);
    if (!address || address->isEmpty()) {
        return std::nullopt;
    }
    QDBusConnection connection =
        QDBusConnection::connectToBus(address->constFirst().toString(), m_connectionName);
    if (!connection.isConnected()) {
        qCInfo(lcAtspiTree) << "The accessibility bus refused the connection:"
                            << connection.lastError().message();
        QDBusConnection::disconnectFromBus(m_connectionName);
        return std::nullopt;
    }
    m_connected = true;
    // Subscriptions belong to a connection: a new one takes over those of the old.
    for (const QString& kind : std::as_const(m_watched)) {
        subscribe(connection, kind);
    }
    return connection;
}

std::optional<QVariantList> AtspiBusTree::callObject(const AccessibleRef& object, const char* interface,
                                                     const char* method, const QVariantList& arguments)
{
    const std::optional<QDBusConnection> connection = bus();
    if (!connection) {
        return std::nullopt;
    }
    auto message = QDBusMessage::createMethodCall(object.service, object.path, QLatin1String(interface),
                                                  QLatin1String(method));
    message.setArguments(arguments);
    return call(*connection, message);
}

std::optional<QVariant> AtspiBusTree::property(const AccessibleRef& object, const char* interface,
                                               const char* name)
{
    const std::optional<QVariantList> reply =
        callObject(object, kProperties, "Get", {QLatin1String(interface), QLatin1String(name)});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().value<QDBusVariant>().variant();
}

std::optional<bool> AtspiBusTree::isBusEnabled()
{
    if (!m_sessionBus.isConnected()) {
        return std::nullopt;
    }
    auto message =
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QLatin1String(kProperties), QStringLiteral("Get"));
    message << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const std::optional<QVariantList> reply = call(m_sessionBus, message);
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().value<QDBusVariant>().variant().toBool();
}

bool AtspiBusTree::announceScreenReader()
{
    if (!m_sessionBus.isConnected()) {
        return false;
    }
    bool accepted = true;
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        auto message =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QLatin1String(kProperties), QStringLiteral("Set"));
        message << QStringLiteral("org.a11y.Status") << QLatin1String(property)
                << QVariant::fromValue(QDBusVariant(true));
        accepted = call(m_sessionBus, message).has_value() && accepted;
    }
    return accepted;
}

AccessibleRef AtspiBusTree::desktop()
{
    return {QLatin1String(kRegistry), QLatin1String(kRootPath)};
}

std::optional<int> AtspiBusTree::childCount(const AccessibleRef& object)
{
    const std::optional<QVariant> count = property(object, kAccessible, "ChildCount");
    if (!count) {
        return std::nullopt;
    }
    return count->toInt();
}

std::optional<AccessibleRef> AtspiBusTree::childAt(const AccessibleRef& object, int index)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetChildAtIndex", {index});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return toRef(reply->constFirst());
}

std::optional<AccessibleStates> AtspiBusTree::states(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetState");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    const auto words = qdbus_cast<QList<uint>>(reply->constFirst());
    AccessibleStates states;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        states.bits |= quint64(words[i]) << (32 * i);
    }
    return states;
}

std::optional<QString> AtspiBusTree::name(const AccessibleRef& object)
{
    const std::optional<QVariant> value = property(object, kAccessible, "Name");
    if (!value) {
        return std::nullopt;
    }
    return value->toString();
}

std::optional<QString> AtspiBusTree::roleName(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetRoleName");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().toString();
}

std::optional<qint64> AtspiBusTree::processId(const AccessibleRef& object)
{
    const std::optional<QDBusConnection> connection = bus();
    if (!connection) {
        return std::nullopt;
    }
    // The bus itself knows the process behind each connection; the application is not asked.
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    message << object.service;
    const std::optional<QVariantList> reply = call(*connection, message);
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return qint64(reply->constFirst().toUInt());
}

std::optional<AccessibleRef> AtspiBusTree::application(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetApplication");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return toRef(reply->constFirst());
}

std::optional<bool> AtspiBusTree::hasText(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetInterfaces");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return qdbus_cast<QStringList>(reply->constFirst()).contains(QLatin1String(kText));
}

std::optional<QString> AtspiBusTree::selectedText(const AccessibleRef& object)
{
    const std::optional<QVariantList> count = callObject(object, kText, "GetNSelections");
    if (!count || count->isEmpty()) {
        return std::nullopt;
    }
    if (count->constFirst().toInt() <= 0) {
        return QString();
    }
    const std::optional<QVariantList> range = callObject(object, kText, "GetSelection", {0});
    if (!range || range->size() < 2) {
        return std::nullopt;
    }
    const std::optional<QVariantList> text =
        callObject(object, kText, "GetText", {range->at(0), range->at(1)});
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
            callObject(object, kDocument, "GetAttributeValue", {QLatin1String(attribute)});
        if (!reply || reply->isEmpty())
            return std::nullopt;
        if (const QString address = reply->constFirst().toString(); !address.isEmpty())
            return address;
    }
    return std::nullopt;
}

bool AtspiBusTree::watchEvents(const QString& kind)
{
    if (AtspiEventReceiver::signalOf(kind).first.isEmpty()) {
        return false;
    }
    const std::optional<QDBusConnection> connection = bus();
    if (!connection || !subscribe(*connection, kind)) {
        return false;
    }
    if (!m_watched.contains(kind)) {
        m_watched.append(kind);
    }
    return true;
}

bool AtspiBusTree::subscribe(const QDBusConnection& connection, const QString& kind)
{
    const auto [interface, member] = AtspiEventReceiver::signalOf(kind);
    if (!connection.isConnected() ||
        !QDBusConnection(connection)
             .connect(QString(), QString(), interface, member, &m_receiver, SLOT(receive(QDBusMessage)))) {
        return false;
    }
    // Toolkits send only the events some client has asked the registry for.
    auto message =
        QDBusMessage::createMethodCall(QLatin1String(kRegistry), QStringLiteral("/org/a11y/atspi/registry"),
                                       QLatin1String(kRegistry), QStringLiteral("RegisterEvent"));
    message << kind;
    return call(connection, message).has_value();
}

namespace {

constexpr auto kComponent = "org.a11y.atspi.Component";
constexpr auto kValue = "org.a11y.atspi.Value";
constexpr auto kAction = "org.a11y.atspi.Action";
constexpr auto kEditableText = "org.a11y.atspi.EditableText";
constexpr auto kSelection = "org.a11y.atspi.Selection";
// Component.GetExtents in screen (root window) coordinates.
constexpr uint kScreenCoordinates = 0;

AccessibleStates statesOf(const QVariant& value)
{
    const auto words = qdbus_cast<QList<uint>>(value);
    AccessibleStates states;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        states.bits |= quint64(words[i]) << (32 * i);
    }
    return states;
}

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

QDBusMessage AtspiBusTree::objectMessage(const AccessibleRef& object, const char* interface,
                                         const char* method, const QVariantList& arguments) const
{
    auto message = QDBusMessage::createMethodCall(object.service, object.path, QLatin1String(interface),
                                                  QLatin1String(method));
    message.setArguments(arguments);
    return message;
}

QList<std::optional<QVariantList>> AtspiBusTree::callAll(const QList<QDBusMessage>& messages)
{
    QList<std::optional<QVariantList>> answers(messages.size());
    const std::optional<QDBusConnection> connection = bus();
    const int timeout = timeLeftMs();
    if (!connection || m_timedOut || timeout <= 0) {
        m_timedOut = m_timedOut || timeout <= 0;
        return answers;
    }
    QList<QDBusPendingCall> pending;
    pending.reserve(messages.size());
    for (const QDBusMessage& message : messages) {
        pending.append(connection->asyncCall(message, timeout));
    }
    for (qsizetype i = 0; i < pending.size(); ++i) {
        pending[i].waitForFinished();
        const QDBusMessage reply = pending[i].reply();
        if (reply.type() == QDBusMessage::ReplyMessage) {
            answers[i] = reply.arguments();
        } else if (isUnanswered(reply)) {
            m_timedOut = true;
        }
    }
    return answers;
}

QList<QDBusMessage> AtspiBusTree::factsMessages(const AccessibleRef& object) const
{
    // Toolkits answer Properties.Get for each property, not all of them GetAll.
    const auto accessibleProperty = [&](const char* name) {
        return objectMessage(object, kProperties, "Get", {QLatin1String(kAccessible), QLatin1String(name)});
    };
    return {
        objectMessage(object, kAccessible, "GetRoleName"),
        accessibleProperty("Name"),
        objectMessage(object, kAccessible, "GetState"),
        objectMessage(object, kAccessible, "GetInterfaces"),
        objectMessage(object, kAccessible, "GetAttributes"),
        objectMessage(object, kComponent, "GetExtents", {kScreenCoordinates}),
        objectMessage(object, kProperties, "Get", {QLatin1String(kValue), QStringLiteral("CurrentValue")}),
        accessibleProperty("Description"),
        accessibleProperty("ChildCount"),
    };
}

std::optional<AccessibleTree::ElementFacts>
AtspiBusTree::factsFrom(const QList<std::optional<QVariantList>>& all, qsizetype first)
{
    const auto answer = [&](qsizetype index) -> const std::optional<QVariantList>& {
        return all[first + index];
    };
    if (!answer(0) || answer(0)->isEmpty()) {
        return std::nullopt;
    }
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
    if (answer(6) && !answer(6)->isEmpty() && facts.interfaces.contains(QLatin1String(kValue))) {
        facts.currentValue = variant(6).toDouble();
    }
    return facts;
}

std::optional<AccessibleTree::ElementFacts> AtspiBusTree::facts(const AccessibleRef& object)
{
    return factsFrom(callAll(factsMessages(object)), 0);
}

QList<std::optional<AccessibleTree::ElementFacts>> AtspiBusTree::facts(const QList<AccessibleRef>& objects)
{
    // At most this many elements' calls are in flight at once, so a list of thousands of rows
    // does not queue tens of thousands of calls.
    constexpr qsizetype kElementsPerRound = 128;
    QList<std::optional<ElementFacts>> all;
    all.reserve(objects.size());
    for (qsizetype start = 0; start < objects.size(); start += kElementsPerRound) {
        const QList<AccessibleRef> round = objects.mid(start, kElementsPerRound);
        QList<QDBusMessage> messages;
        for (const AccessibleRef& object : round) {
            messages += factsMessages(object);
        }
        const QList<std::optional<QVariantList>> answers = callAll(messages);
        const qsizetype perElement = messages.size() / std::max<qsizetype>(round.size(), 1);
        for (qsizetype i = 0; i < round.size(); ++i) {
            all.append(factsFrom(answers, i * perElement));
        }
    }
    return all;
}

std::optional<QList<AccessibleRef>> AtspiBusTree::children(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetChildren");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    const auto argument = reply->constFirst().value<QDBusArgument>();
    QList<AccessibleRef> children;
    argument.beginArray();
    while (!argument.atEnd()) {
        AccessibleRef ref;
        QDBusObjectPath path;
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

std::optional<AccessibleRef> AtspiBusTree::parent(const AccessibleRef& object)
{
    const std::optional<QVariant> value = property(object, kAccessible, "Parent");
    if (!value) {
        return std::nullopt;
    }
    return toRef(*value);
}

std::optional<int> AtspiBusTree::indexInParent(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kAccessible, "GetIndexInParent");
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().toInt();
}

std::optional<QPoint> AtspiBusTree::cellPosition(const AccessibleRef& table, int childIndex)
{
    const std::optional<QVariantList> row =
        callObject(table, "org.a11y.atspi.Table", "GetRowAtIndex", {childIndex});
    const std::optional<QVariantList> column =
        callObject(table, "org.a11y.atspi.Table", "GetColumnAtIndex", {childIndex});
    if (!row || row->isEmpty() || !column || column->isEmpty()) {
        return std::nullopt;
    }
    const int rowIndex = row->constFirst().toInt();
    const int columnIndex = column->constFirst().toInt();
    if (rowIndex < 0 || columnIndex < 0) {
        return std::nullopt;
    }
    return QPoint(columnIndex, rowIndex);
}

std::optional<QString> AtspiBusTree::text(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kText, "GetText", {0, -1});
    if (!reply || reply->isEmpty()) {
        return std::nullopt;
    }
    return reply->constFirst().toString();
}

std::optional<QStringList> AtspiBusTree::actionNames(const AccessibleRef& object)
{
    // (name, description, key binding) of each action, in one call.
    const std::optional<QVariantList> reply = callObject(object, kAction, "GetActions");
    if (!reply || reply->isEmpty() || !reply->constFirst().canConvert<QDBusArgument>()) {
        return std::nullopt;
    }
    const auto argument = reply->constFirst().value<QDBusArgument>();
    QStringList names;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        QString description;
        QString keyBinding;
        argument.beginStructure();
        argument >> name >> description >> keyBinding;
        argument.endStructure();
        names.append(name);
    }
    argument.endArray();
    return names;
}

bool AtspiBusTree::doAction(const AccessibleRef& object, int index)
{
    const std::optional<QVariantList> reply = callObject(object, kAction, "DoAction", {index});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

bool AtspiBusTree::setText(const AccessibleRef& object, const QString& text)
{
    const std::optional<QVariantList> reply = callObject(object, kEditableText, "SetTextContents", {text});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

bool AtspiBusTree::setNumber(const AccessibleRef& object, double value)
{
    const std::optional<QVariantList> reply = callObject(
        object, kProperties, "Set",
        {QLatin1String(kValue), QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value))});
    return reply.has_value();
}

bool AtspiBusTree::grabFocus(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = callObject(object, kComponent, "GrabFocus");
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

bool AtspiBusTree::selectChild(const AccessibleRef& container, int index)
{
    const std::optional<QVariantList> reply = callObject(container, kSelection, "SelectChild", {index});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

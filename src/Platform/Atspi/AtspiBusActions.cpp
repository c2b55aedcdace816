#include "Platform/Atspi/AtspiBusActions.h"

#include "Platform/Atspi/AtspiBusConnection.h"
#include "Platform/Atspi/AtspiNames.h"

#include <QDBusArgument>
#include <QDBusVariant>

using namespace AtspiNames;

std::optional<QStringList> AtspiBusActions::actionNames(const AccessibleRef& object)
{
    // (name, description, key binding) of each action, in one call.
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAction, "GetActions");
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

bool AtspiBusActions::doAction(const AccessibleRef& object, int index)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kAction, "DoAction", {index});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

bool AtspiBusActions::setText(const AccessibleRef& object, const QString& text)
{
    const std::optional<QVariantList> reply =
        m_bus.callObject(object, kEditableText, "SetTextContents", {text});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

bool AtspiBusActions::setNumber(const AccessibleRef& object, double value)
{
    const std::optional<QVariantList> reply = m_bus.callObject(
        object, kProperties, "Set",
        {QLatin1String(kValue), QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value))});
    return reply.has_value();
}

bool AtspiBusActions::grabFocus(const AccessibleRef& object)
{
    const std::optional<QVariantList> reply = m_bus.callObject(object, kComponent, "GrabFocus");
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

bool AtspiBusActions::selectChild(const AccessibleRef& container, int index)
{
    const std::optional<QVariantList> reply = m_bus.callObject(container, kSelection, "SelectChild", {index});
    return reply && !reply->isEmpty() && reply->constFirst().toBool();
}

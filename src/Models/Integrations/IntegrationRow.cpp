/*
 * Decides from the schema alone whether an integration has settings to edit; the values in config
 * play no part.
 */
#include "Models/Integrations/IntegrationRow.h"

#include <QJsonValue>

bool IntegrationRow::hasConfig() const
{
    const QJsonValue type = configSchema.value(QStringLiteral("type"));
    const QJsonValue properties = configSchema.value(QStringLiteral("properties"));
    return type.isString() && type.toString() == QLatin1String("object") && properties.isObject() &&
           !properties.toObject().isEmpty();
}

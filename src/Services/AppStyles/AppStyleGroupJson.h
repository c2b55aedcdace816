#pragma once

#include "Core/Base/Result.h"
#include "Services/AppStyles/AppStyleGroup.h"
#include "Services/Network/RestError.h"

#include <QJsonObject>

// The server's JSON form of a style group: "id", "name", "prompt", "is_enabled", "is_rest" and
// "apps" (objects with "bundle_id" and "name"), each required with its own type.
class AppStyleGroupJson
{
public:
    static Result<AppStyleGroup, RestError> decode(const QJsonObject& object);
};

#include "Services/AppStyles/AppStyleGroupJson.h"

#include "Services/Network/JsonReader.h"

namespace {

Result<AppRef, RestError> decodeApp(const QJsonObject& object)
{
    JsonReader reader(object);
    AppRef app{reader.string(QStringLiteral("bundle_id")), reader.string(QStringLiteral("name"))};
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return app;
}

} // namespace

Result<AppStyleGroup, RestError> AppStyleGroupJson::decode(const QJsonObject& object)
{
    JsonReader reader(object);
    AppStyleGroup group;
    group.id = reader.string(QStringLiteral("id"));
    group.name = reader.string(QStringLiteral("name"));
    group.prompt = reader.string(QStringLiteral("prompt"));
    group.isEnabled = reader.boolean(QStringLiteral("is_enabled"));
    group.isRest = reader.boolean(QStringLiteral("is_rest"));
    group.apps = reader.list<AppRef>(QStringLiteral("apps"), &decodeApp);
    if (reader.failed()) {
        return makeError(reader.error());
    }
    return group;
}

/*
 * Decodes a detection answer in two passes, first the outer object and then the command inside it,
 * so that no command and a malformed answer stay distinct results.
 */
#include "Services/Commands/DetectedCommandJson.h"

#include "Services/Network/JsonReader.h"

Result<std::optional<DetectedCommand>, RestError> DetectedCommandJson::decode(const QJsonObject& object)
{
    JsonReader reader(object);
    const bool detected = reader.boolean(QStringLiteral("detected"));
    const std::optional<QJsonObject> command = reader.optionalObject(QStringLiteral("command"));
    // Checked before looking at the command, so an answer without "detected" is an error even when
    // it names no command.
    if (reader.failed()) {
        return makeError(reader.error());
    }
    // Without a command the result is empty even when "detected" is true, as there is nothing to
    // return.
    if (!command) {
        return std::optional<DetectedCommand>();
    }
    JsonReader fields(*command);
    DetectedCommand found{fields.string(QStringLiteral("id")), fields.string(QStringLiteral("name")),
                          fields.string(QStringLiteral("display_name")),
                          fields.optionalString(QStringLiteral("matched_text"))};
    if (fields.failed()) {
        return makeError(fields.error());
    }
    return detected ? std::optional<DetectedCommand>(std::move(found)) : std::nullopt;
}

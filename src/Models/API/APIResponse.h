#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <utility>

// The envelope the usage endpoints wrap their answer in: an object whose member "data" holds the
// payload. Every other member ("error", paging, anything else) is ignored.
template <typename T>
struct APIResponse
{
    T data;

    // Decoder is callable as decoder(const QJsonValue&) -> Result<T, JsonDecodeError>.
    template <typename Decoder>
    static Result<APIResponse<T>, JsonDecodeError> decode(const QJsonValue& value, Decoder&& decoder)
    {
        if (!value.isObject()) {
            return makeError(JsonDecodeError{QStringLiteral("Expected an object for the reply envelope")});
        }
        const QJsonObject object = value.toObject();
        if (!object.contains(QLatin1String("data"))) {
            return makeError(JsonDecodeError{QStringLiteral("Missing value for key \"data\"")});
        }
        auto payload = std::forward<Decoder>(decoder)(object.value(QLatin1String("data")));
        if (!payload) {
            return makeError(std::move(payload.error()));
        }
        return APIResponse<T>{std::move(*payload)};
    }
};

// Decodes a JSON array element by element; the first element that fails fails the whole list.
template <typename Element, typename Decoder>
Result<QList<Element>, JsonDecodeError> decodeJsonList(const QJsonValue& value, Decoder&& decoder)
{
    if (!value.isArray()) {
        return makeError(JsonDecodeError{QStringLiteral("Expected an array")});
    }
    const QJsonArray array = value.toArray();
    QList<Element> elements;
    elements.reserve(array.size());
    for (qsizetype index = 0; index < array.size(); ++index) {
        auto element = decoder(array.at(index));
        if (!element) {
            return makeError(
                JsonDecodeError{QStringLiteral("Element %1: %2").arg(index).arg(element.error().message)});
        }
        elements.append(std::move(*element));
    }
    return elements;
}

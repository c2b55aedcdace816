#pragma once

#include "Core/Base/Result.h"
#include "Models/API/JsonDecodeError.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// A number the server sends either as a JSON number or as a JSON string holding a number. The
// string must be a number in the C locale's syntax and nothing else: no surrounding spaces, no
// decimal comma, no units.
struct FlexDouble
{
    double value = 0.0;

    static constexpr auto kMismatchMessage = "Expected Double or numeric String";

    static Result<FlexDouble, JsonDecodeError> decode(const QJsonValue& json);

    // The whole text as a C-locale number, or none when any character is left over.
    static std::optional<double> parseWholeText(const QString& text);
};

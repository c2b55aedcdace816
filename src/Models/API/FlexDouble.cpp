#include "Models/API/FlexDouble.h"

#include <QByteArray>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// The application runs under the user's locale (Qt sets it at start-up), so the conversion gets
// an explicit C locale: a decimal comma must never be accepted.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::optional<double> FlexDouble::parseWholeText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front()))) {
        return std::nullopt;
    }
    const char* begin = bytes.constData();
    char* end = nullptr;
    const double number = strtod_l(begin, &end, cLocale());
    // An embedded NUL also stops the conversion short of the end.
    if (end != begin + bytes.size()) {
        return std::nullopt;
    }
    return number;
}

Result<FlexDouble, JsonDecodeError> FlexDouble::decode(const QJsonValue& json)
{
    if (json.isDouble()) {
        return FlexDouble{json.toDouble()};
    }
    if (json.isString()) {
        if (const auto number = parseWholeText(json.toString())) {
            return FlexDouble{*number};
        }
    }
    return makeError(JsonDecodeError{QLatin1String(kMismatchMessage)});
}

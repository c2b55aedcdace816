#include "DSNumberFormat.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <optional>

const QString DSNumberFormat::kUnavailable = QStringLiteral("\u2014");

namespace {

std::optional<long long> roundedToInt64(double value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = std::round(value); // halves away from zero
    // 2^63 is the first double that does not fit; every smaller magnitude does.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) {
        return std::nullopt;
    }
    return static_cast<long long>(rounded);
}

QString groupDigits(const QString& digits)
{
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            result.append(QLatin1Char(' '));
        }
        result.append(digits.at(i));
    }
    return result;
}

} // namespace

QString DSNumberFormat::grouped(double value)
{
    const std::optional<long long> n = roundedToInt64(value);
    if (!n) {
        return kUnavailable;
    }
    // The magnitude as unsigned, so the most negative value has no overflow.
    const unsigned long long magnitude =
        *n < 0 ? 0ULL - static_cast<unsigned long long>(*n) : static_cast<unsigned long long>(*n);
    const QString digits = groupDigits(QString::number(magnitude));
    return *n < 0 ? QStringLiteral("\u2212") + digits : digits;
}

QString DSNumberFormat::hoursDecimal(double hours)
{
    // std::to_chars rounds exactly as printf's %.1f does but never uses the desktop locale's
    // decimal separator, which printf would after the application adopts that locale.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours, std::chars_format::fixed, 1);
    return QString::fromLatin1(buffer, result.ptr - buffer) +
           QCoreApplication::translate("DSNumberFormat", "ч");
}

QString DSNumberFormat::hoursMinutes(double minutes)
{
    const std::optional<long long> total = roundedToInt64(minutes);
    if (!total) {
        return kUnavailable;
    }
    const long long hours = *total / 60;
    const long long rest = *total % 60;
    return QCoreApplication::translate("DSNumberFormat", "%1ч %2м")
        .arg(QString::asprintf("%lld", hours), QString::asprintf("%02lld", rest));
}

#include "Services/Auth/TokenExpiry.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

QString TokenExpiry::format(double secondsSinceEpoch)
{
    // The shortest digits that read back as the same double, never in exponent form, and
    // always with a fraction so that a whole number still reads as a floating-point value.
    QString text = QString::number(secondsSinceEpoch, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

std::optional<double> TokenExpiry::parse(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double TokenExpiry::now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool TokenExpiry::isFresh(std::optional<double> expiry, double now)
{
    return expiry && *expiry - now > kRefreshMarginSeconds;
}

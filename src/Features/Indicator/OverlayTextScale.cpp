#include "Features/Indicator/OverlayTextScale.h"

#include "Platform/UserDefaults.h"

#include <algorithm>
#include <limits>

QString OverlayTextScale::key()
{
    return QStringLiteral("overlayTextScale");
}

OverlayTextScale::OverlayTextScale(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(&defaults)
{
    // Another writer of the preference (a second panel, the window's one-time conversion) shows too.
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString& changed) {
        if (changed == key()) {
            emit valueChanged(value());
        }
    });
}

OverlayTextScale::OverlayTextScale(int value, QObject* parent) : QObject(parent), m_memory(value) {}

int OverlayTextScale::value() const
{
    if (!m_defaults) {
        return m_memory;
    }
    // A wild stored number is shown as it is, but kept far enough from the limits of int that a step
    // never overflows.
    const qint64 stored = m_defaults->intValue(key(), kDefault);
    return int(
        std::clamp<qint64>(stored, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

void OverlayTextScale::stepDown()
{
    store(steppedDown(value()));
}

void OverlayTextScale::stepUp()
{
    store(steppedUp(value()));
}

int OverlayTextScale::steppedDown(int value)
{
    return std::max(kMinimum, value - kStep);
}

int OverlayTextScale::steppedUp(int value)
{
    return std::min(kMaximum, value + kStep);
}

double OverlayTextScale::fontSize(int value)
{
    return value * kBaseFontSize / 100.0;
}

double OverlayTextScale::windowFactor(int value)
{
    return value >= 100 ? value / 100.0 : 1.0;
}

void OverlayTextScale::store(int value)
{
    if (m_defaults) {
        m_defaults->setValue(key(), value);
        return;
    }
    m_memory = value;
    emit valueChanged(value);
}

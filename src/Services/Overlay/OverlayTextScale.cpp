#include "Services/Overlay/OverlayTextScale.h"

#include "Platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

void OverlayTextScale::migrate(UserDefaults& defaults)
{
    if (defaults.boolValue(kMigratedKey, false)) {
        return;
    }
    const qint64 stored = defaults.intValue(kKey, 0);
    if (stored > 0) {
        defaults.setValue(kKey, static_cast<qlonglong>(converted(stored)));
    }
    defaults.setValue(kMigratedKey, true);
}

std::int64_t OverlayTextScale::converted(std::int64_t stored)
{
    const auto rounded = static_cast<std::int64_t>(std::llround(static_cast<double>(stored) / 1.3));
    return std::clamp<std::int64_t>(rounded, 100, 200);
}

double OverlayTextScale::factor(const UserDefaults& defaults)
{
    const qint64 stored = defaults.intValue(kKey, 0);
    return stored > 99 ? static_cast<double>(stored) / 100.0 : 1.0;
}

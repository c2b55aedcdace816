/*
 * Rewrites a stored text size into the current percent scale, with a flag that keeps a second run
 * from dividing it again.
 */
#include "Features/Indicator/OverlayTextScaleMigration.h"

#include "Features/Indicator/OverlayTextScale.h"
#include "Platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

void OverlayTextScaleMigration::migrate(UserDefaults& defaults)
{
    if (defaults.boolValue(kMigratedKey, false)) {
        return;
    }
    const qint64 stored = defaults.intValue(OverlayTextScale::key(), 0);
    // An unset size reads 0 and stays unset, so the default still applies.
    if (stored > 0) {
        defaults.setValue(OverlayTextScale::key(), static_cast<qlonglong>(converted(stored)));
    }
    defaults.setValue(kMigratedKey, true);
}

std::int64_t OverlayTextScaleMigration::converted(std::int64_t stored)
{
    // 182 becomes 140; 300 becomes 231 and is cut to 200.
    const auto rounded = static_cast<std::int64_t>(std::llround(static_cast<double>(stored) / 1.3));
    return std::clamp<std::int64_t>(rounded, OverlayTextScale::kMinimum, OverlayTextScale::kMaximum);
}

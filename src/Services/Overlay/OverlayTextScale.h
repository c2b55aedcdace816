#pragma once

#include <QString>

#include <cstdint>

class UserDefaults;

// The result view's text size, an integer percent under "overlayTextScale" that the result view
// writes. Older versions stored it 1.3 times larger; the stored value is converted once per user.
class OverlayTextScale
{
public:
    static inline const QString kKey = QStringLiteral("overlayTextScale");
    static inline const QString kMigratedKey = QStringLiteral("overlayTextScale_migrated_v1");

    // Converts the stored size to the current scale unless that was done before; marks it done.
    static void migrate(UserDefaults& defaults);
    // A stored size in the old scale in the current one: divided by 1.3, rounded, kept in 100..200.
    static std::int64_t converted(std::int64_t stored);
    // The factor the result panel grows by: the stored percent over 100, 1 below 100 %.
    static double factor(const UserDefaults& defaults);
};

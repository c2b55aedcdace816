#pragma once

#include <QString>

#include <cstdint>

class UserDefaults;

// Older versions stored the result view's text size ("overlayTextScale") 1.3 times larger than the
// current percent scale. The stored value is converted once per user.
class OverlayTextScaleMigration
{
public:
    static inline const QString kMigratedKey = QStringLiteral("overlayTextScale_migrated_v1");

    // Converts the stored size unless that was done before; marks it done either way.
    static void migrate(UserDefaults& defaults);
    // A size in the old scale in the current one: divided by 1.3, rounded, kept in 100..200.
    static std::int64_t converted(std::int64_t stored);
};

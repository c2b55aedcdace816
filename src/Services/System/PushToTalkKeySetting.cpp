#include "Services/System/PushToTalkKeySetting.h"

#include "Platform/ModifierKeyMapping.h"
#include "Platform/UserDefaults.h"

PushToTalkKeySetting::Key PushToTalkKeySetting::load(const UserDefaults& defaults)
{
    const Key fallback{ModifierKeyMapping::kDefaultPushToTalkKey,
                       ModifierKeyMapping::kDefaultPushToTalkUsesFlags};
    const auto code = defaults.intValue(QLatin1String(kKeyCodeKey));
    if (!code || *code <= 0 || *code > kLargestKeyCode) {
        return fallback;
    }
    const auto usesFlags = defaults.boolValue(QLatin1String(kUsesFlagsKey));
    if (!usesFlags) {
        return fallback;
    }
    return {quint16(*code), *usesFlags};
}

void PushToTalkKeySetting::save(UserDefaults& defaults, Key key)
{
    defaults.setValue(QLatin1String(kKeyCodeKey), int(key.keyCode));
    defaults.setValue(QLatin1String(kUsesFlagsKey), key.usesFlagsChanged);
}

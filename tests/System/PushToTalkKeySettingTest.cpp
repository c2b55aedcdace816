/*
 * Saves the push-to-talk key to a settings file in a temporary folder, reads it back through a
 * second object on the same file, and checks that damaged values load as the default.
 */
#include "Services/System/PushToTalkKeySetting.h"

#include "Platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PushToTalkKeySettingTest, RoundTripsAndFallsBackToRightCtrl)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("Kestro.conf")));
    const PushToTalkKeySetting::Key rightCtrl{97, true};
    EXPECT_EQ(PushToTalkKeySetting::load(defaults), rightCtrl);

    PushToTalkKeySetting::save(defaults, {57, false});
    EXPECT_EQ(PushToTalkKeySetting::load(defaults), (PushToTalkKeySetting::Key{57, false}));
    UserDefaults reread(folder.filePath(QStringLiteral("Kestro.conf")));
    // The second object was opened before the write reached the file and must see it all the same.
    defaults.sync();
    EXPECT_EQ(PushToTalkKeySetting::load(reread), (PushToTalkKeySetting::Key{57, false}));

    // Zero, negative, too large for 16 bits (at most 65535) and not a number.
    for (const QVariant& broken :
         {QVariant(0), QVariant(-4), QVariant(70000), QVariant(QStringLiteral("space"))}) {
        defaults.setValue(QLatin1String(PushToTalkKeySetting::kKeyCodeKey), broken);
        EXPECT_EQ(PushToTalkKeySetting::load(defaults), rightCtrl) << broken.toString().toStdString();
    }
    defaults.setValue(QLatin1String(PushToTalkKeySetting::kKeyCodeKey), 57);
    // A valid code without its flag is not half used: the whole pair falls back.
    defaults.remove(QLatin1String(PushToTalkKeySetting::kUsesFlagsKey));
    EXPECT_EQ(PushToTalkKeySetting::load(defaults), rightCtrl);
}

} // namespace

/*
 * Checks how the settings view model loads, publishes and saves preferences, using a real file in
 * a temporary directory and a fake login item. A test may first write raw lines to the file, then
 * opens a view model over it, changes it, and reads the file again through a separate
 * UserDefaults. That separate read tells what was saved from what the model merely holds in
 * memory. The last test needs no file and checks the language lists and the parsing of bubble mode
 * names.
 */
#include "Services/Preferences/SettingsViewModel.h"

#include "Core/Protocols/LaunchAtLoginControlling.h"
#include "Platform/UserDefaults.h"
#include "Services/Preferences/InterfaceLanguage.h"
#include "Services/Preferences/TranscriptionLanguage.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The login item as a system that may refuse to register it.
class FakeLaunchAtLogin : public LaunchAtLoginControlling
{
public:
    bool isEnabled() const override { return m_enabled; }
    bool requiresApproval() const override { return m_requiresApproval; }
    // A refusal returns false and leaves m_enabled as it was, so isEnabled() goes on reporting the
    // state before the attempt.
    bool setEnabled(bool enabled) override
    {
        if (m_refuses) {
            return false;
        }
        m_enabled = enabled;
        return true;
    }

    bool m_enabled = false;
    // Independent of m_enabled: an item can be registered and still wait for approval.
    bool m_requiresApproval = false;
    bool m_refuses = false;
};

class SettingsViewModelTest : public ::testing::Test
{
protected:
    QString file() const { return m_dir.filePath(QStringLiteral("Kestro.conf")); }

    // WriteOnly truncates, so this replaces the whole file, including whatever a model saved
    // earlier. A failed ASSERT returns from this helper only; the calling test carries on.
    void writeDefaults(const QByteArray& lines)
    {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[General]\n" + lines);
    }

    // Each call destroys the UserDefaults made by the call before, and from then on the tests use
    // only the newest model.
    std::unique_ptr<SettingsViewModel> open()
    {
        m_defaults = std::make_unique<UserDefaults>(file());
        return std::make_unique<SettingsViewModel>(*m_defaults, m_launchAtLogin);
    }

    // What another process would read from the file now.
    QVariant stored(const QString& key) const { return UserDefaults(file()).value(key); }

    // Declared first and so destroyed last: the directory is removed after m_defaults, which works
    // on a file inside it, is gone.
    QTemporaryDir m_dir;
    FakeLaunchAtLogin m_launchAtLogin;
    std::unique_ptr<UserDefaults> m_defaults;
};

TEST_F(SettingsViewModelTest, FirstLaunchUsesEveryDefault)
{
    // Switched on before the model is opened, so the true expected below has to come from the
    // service and not from a fixed default.
    m_launchAtLogin.m_enabled = true;
    const auto settings = open();
    EXPECT_EQ(settings->currentScreen(), AppScreen::setup);
    EXPECT_EQ(settings->pushToTalkKeyCode(), SettingsViewModel::kDefaultPushToTalkKeyCode);
    EXPECT_FALSE(settings->pushToTalkUsesFlagsChanged());
    EXPECT_TRUE(settings->smartModeEnabled());
    EXPECT_EQ(settings->transcriptionLanguageID(), QLatin1String("auto"));
    EXPECT_EQ(settings->appInterfaceLanguageID(), QLatin1String("system"));
    EXPECT_EQ(settings->bubbleMode(), BubbleMode::selectedApps);
    EXPECT_TRUE(settings->bubbleAllowedBundleIDs().isEmpty());
    EXPECT_TRUE(settings->bubbleCustomAppPaths().isEmpty());
    EXPECT_FALSE(settings->bubbleAppsConfigured());
    EXPECT_TRUE(settings->launchAtLogin());
    EXPECT_TRUE(settings->showDockIcon());
    EXPECT_EQ(settings->currentLocale(), QLocale::system());
    // Loading defaults must not save them: after all these reads the file has still not been
    // created.
    EXPECT_FALSE(QFile::exists(file()));
}

// One line of the settings file, a reader that turns the loaded setting into text, and the text
// expected. Using text for all of them lets a single test body compare numbers, switches and
// lists.
struct StoredCase
{
    const char* line;
    std::function<QString(const SettingsViewModel&)> read;
    const char* expected;
};

// GoogleTest finds this overload by argument type and uses it to describe a case; without it the
// struct would be printed as raw bytes.
void PrintTo(const StoredCase& stored, std::ostream* out)
{
    *out << stored.line;
}

class SettingsStoredValues : public SettingsViewModelTest, public ::testing::WithParamInterface<StoredCase>
{};

// The line is on disk before the model is opened, so the value passes through loading and not
// through a setter. For example, "pushToTalkKeyCode=70000" is written, loaded, and read back by
// keyCode as "57".
TEST_P(SettingsStoredValues, LoadAsStoredOrFallBackToTheDefault)
{
    writeDefaults(QByteArray(GetParam().line) + "\n");
    const auto settings = open();
    EXPECT_EQ(GetParam().read(*settings), QLatin1String(GetParam().expected));
}

QString keyCode(const SettingsViewModel& s)
{
    return QString::number(s.pushToTalkKeyCode());
}
QString smartMode(const SettingsViewModel& s)
{
    return s.smartModeEnabled() ? QStringLiteral("true") : QStringLiteral("false");
}
QString screen(const SettingsViewModel& s)
{
    return s.currentScreen() == AppScreen::main ? QStringLiteral("main") : QStringLiteral("setup");
}
// Joins two answers in one string, so a case checks the mode and bubbleEnabled() together:
// "disabled off" against plain "everywhere".
QString mode(const SettingsViewModel& s)
{
    return bubbleModeRawValue(s.bubbleMode()) + (s.bubbleEnabled() ? QString() : QStringLiteral(" off"));
}
// Sorted because the ids carry no order to rely on; "b, a, b" loads as two ids and reads "a|b".
QString allowed(const SettingsViewModel& s)
{
    QStringList ids(s.bubbleAllowedBundleIDs().begin(), s.bubbleAllowedBundleIDs().end());
    ids.sort();
    return ids.join(QLatin1Char('|'));
}
// Left unsorted on purpose of the check: paths keep their order and their duplicates, unlike the
// ids above.
QString paths(const SettingsViewModel& s)
{
    return s.bubbleCustomAppPaths().join(QLatin1Char('|'));
}

// Unusable values fall back instead of being bent into shape. Key codes 70000 and -1 lie outside
// the 0 to 65535 of a quint16 and give 57, as do "space" and "5.5". Smart mode stays on for "yes"
// and also for "0", which is not taken as false. Mode names must match in case, so "Disabled"
// gives selectedApps. A transcription language is not checked against the list: "xx" is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoredValues,
    ::testing::Values(StoredCase{"isSetupComplete=true", screen, "main"},
                      StoredCase{"isSetupComplete=maybe", screen, "setup"},
                      StoredCase{"pushToTalkKeyCode=56", keyCode, "56"},
                      StoredCase{"pushToTalkKeyCode=97", keyCode, "97"},
                      StoredCase{"pushToTalkKeyCode=67", keyCode, "67"},
                      StoredCase{"pushToTalkKeyCode=space", keyCode, "57"},
                      StoredCase{"pushToTalkKeyCode=5.5", keyCode, "57"},
                      StoredCase{"pushToTalkKeyCode=70000", keyCode, "57"},
                      StoredCase{"pushToTalkKeyCode=-1", keyCode, "57"},
                      StoredCase{"smartModeEnabled=false", smartMode, "false"},
                      StoredCase{"smartModeEnabled=yes", smartMode, "true"},
                      StoredCase{"smartModeEnabled=0", smartMode, "true"},
                      StoredCase{"transcriptionLanguageID=xx",
                                 [](const auto& s) { return s.transcriptionLanguageID(); }, "xx"},
                      StoredCase{"bubbleMode=disabled", mode, "disabled off"},
                      StoredCase{"bubbleMode=everywhere", mode, "everywhere"},
                      StoredCase{"bubbleMode=SelectedApps", mode, "selectedApps"},
                      StoredCase{"bubbleMode=Disabled", mode, "selectedApps"},
                      StoredCase{"bubbleAllowedBundleIDs=b, a, b", allowed, "a|b"},
                      StoredCase{"bubbleCustomAppPaths=/x.desktop, /a.desktop, /x.desktop", paths,
                                 "/x.desktop|/a.desktop|/x.desktop"}));

TEST_F(SettingsViewModelTest, AssignmentsPublishButOnlyTheOperationsWrite)
{
    auto settings = open();
    QSignalSpy modeSpy(settings.get(), &SettingsViewModel::bubbleModeChanged);
    QSignalSpy keySpy(settings.get(), &SettingsViewModel::pushToTalkKeyCodeChanged);
    settings->setBubbleMode(BubbleMode::disabled);
    // The same value again still emits the signal, hence the count of 2 below.
    settings->setBubbleMode(BubbleMode::disabled);
    settings->setPushToTalkKeyCode(97);
    settings->setSmartModeEnabled(false);
    settings->setTranscriptionLanguageID(QStringLiteral("de"));
    EXPECT_EQ(modeSpy.count(), 2);
    EXPECT_EQ(keySpy.takeFirst().at(0).value<quint16>(), 97);
    // An invalid QVariant means the key is absent from the file, so the setters above changed only
    // the model.
    EXPECT_FALSE(stored(QStringLiteral("bubbleMode")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("pushToTalkKeyCode")).isValid());

    // Completing setup is what saves the key code, smart mode and transcription language assigned
    // above. Doing it twice must end in the same state.
    settings->completeSetup();
    settings->completeSetup();
    EXPECT_EQ(settings->currentScreen(), AppScreen::main);
    EXPECT_EQ(stored(QStringLiteral("isSetupComplete")).toString(), QLatin1String("true"));
    EXPECT_EQ(stored(QStringLiteral("pushToTalkKeyCode")).toInt(), 97);
    EXPECT_EQ(stored(QStringLiteral("smartModeEnabled")).toString(), QLatin1String("false"));
    EXPECT_EQ(stored(QStringLiteral("transcriptionLanguageID")).toString(), QLatin1String("de"));
    // The bubble mode was changed too, but it is not among the values setup saves and stays out of
    // the file.
    EXPECT_FALSE(stored(QStringLiteral("bubbleMode")).isValid());
    EXPECT_FALSE(stored(QStringLiteral("appInterfaceLanguageID")).isValid());

    // Resetting stores "false" and touches only the setup flag; key code 97 survives, in the file
    // and in a reopened model.
    settings->resetSetup();
    EXPECT_EQ(settings->currentScreen(), AppScreen::setup);
    EXPECT_EQ(stored(QStringLiteral("isSetupComplete")).toString(), QLatin1String("false"));
    EXPECT_EQ(stored(QStringLiteral("pushToTalkKeyCode")).toInt(), 97);

    const auto reopened = open();
    EXPECT_EQ(reopened->currentScreen(), AppScreen::setup);
    EXPECT_EQ(reopened->pushToTalkKeyCode(), 97);
    EXPECT_FALSE(reopened->smartModeEnabled());
}

TEST_F(SettingsViewModelTest, BubbleSettingsSaveAsOneSetOfValues)
{
    writeDefaults("bubbleAllowedBundleIDs=org.x.Editor, org.x.Editor, org.y.Chat\n");
    auto settings = open();
    settings->setBubbleMode(BubbleMode::everywhere);
    settings->setBubbleCustomAppPaths({QStringLiteral("/b.desktop"), QStringLiteral("/a.desktop")});
    // Writes its own flag at once, before saveBubbleSettings() stores the rest.
    settings->markBubbleAppsConfigured();
    EXPECT_EQ(stored(QStringLiteral("bubbleAppsConfigured")).toString(), QLatin1String("true"));
    settings->saveBubbleSettings();

    EXPECT_EQ(stored(QStringLiteral("bubbleMode")).toString(), QLatin1String("everywhere"));
    // The id listed twice in the file is saved once.
    EXPECT_EQ(stored(QStringLiteral("bubbleAllowedBundleIDs")).toStringList(),
              (QStringList{QStringLiteral("org.x.Editor"), QStringLiteral("org.y.Chat")}));
    const auto reopened = open();
    // "/b.desktop" stays ahead of "/a.desktop": paths are saved in the order given, not sorted.
    EXPECT_EQ(reopened->bubbleCustomAppPaths(),
              (QStringList{QStringLiteral("/b.desktop"), QStringLiteral("/a.desktop")}));
    EXPECT_EQ(reopened->bubbleMode(), BubbleMode::everywhere);
    EXPECT_TRUE(reopened->bubbleAppsConfigured());
}

TEST_F(SettingsViewModelTest, InterfaceLanguageSwitchesTheLocaleAtOnce)
{
    auto settings = open();
    QSignalSpy spy(settings.get(), &SettingsViewModel::appInterfaceLanguageIDChanged);
    // Unlike the plain setters, this one changes the locale and writes the file in the same call.
    settings->setInterfaceLanguage(QStringLiteral("de"));
    EXPECT_EQ(settings->currentLocale().language(), QLocale::German);
    EXPECT_EQ(stored(QStringLiteral("appInterfaceLanguageID")).toString(), QLatin1String("de"));
    settings->setInterfaceLanguage(QStringLiteral("system"));
    EXPECT_EQ(settings->currentLocale(), QLocale::system());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SettingsViewModelTest, LoginItemAndTaskbarFollowTheirServices)
{
    auto settings = open();
    QSignalSpy launchSpy(settings.get(), &SettingsViewModel::launchAtLoginChanged);
    m_launchAtLogin.m_refuses = true;
    // The service refuses, so the model must stay off. It still emits one signal, carrying false,
    // which tells a listener that had expected true the real state.
    settings->setLaunchAtLogin(true);
    EXPECT_FALSE(settings->launchAtLogin());
    ASSERT_EQ(launchSpy.count(), 1);
    EXPECT_FALSE(launchSpy.takeFirst().at(0).toBool());

    m_launchAtLogin.m_refuses = false;
    // Registration now succeeds but awaits approval, and the model reports both facts side by
    // side.
    m_launchAtLogin.m_requiresApproval = true;
    settings->setLaunchAtLogin(true);
    EXPECT_TRUE(settings->launchAtLogin());
    EXPECT_TRUE(settings->launchAtLoginRequiresApproval());

    writeDefaults("showDockIcon=false\n");
    settings = open();
    EXPECT_FALSE(settings->showDockIcon());
    // Saved at once, with no separate save call, replacing the "false" written by hand.
    settings->setShowDockIcon(true);
    EXPECT_EQ(stored(QStringLiteral("showDockIcon")).toString(), QLatin1String("true"));
}

TEST(SettingsCataloguesTest, HoldTheListedEntries)
{
    const auto& languages = TranscriptionLanguage::all();
    ASSERT_EQ(languages.size(), 61);
    EXPECT_EQ(languages.front(), (TranscriptionLanguage{QStringLiteral("auto"), QStringLiteral("Авто")}));
    EXPECT_EQ(languages.back(), (TranscriptionLanguage{QStringLiteral("cy"), QStringLiteral("Welsh")}));
    // A set drops repeats, so a size of 61 proves that no id occurs twice.
    QSet<QString> ids;
    for (const auto& language : languages) {
        ids.insert(language.id);
    }
    EXPECT_EQ(ids.size(), 61);
    // Starts by comparing entries 1 and 2. Entry 0, "Авто", is left out because its Cyrillic
    // letters sort after the Latin names, although it heads the list.
    for (qsizetype i = 2; i < languages.size(); ++i) {
        EXPECT_LT(languages[i - 1].displayName, languages[i].displayName);
    }

    const auto& interface = InterfaceLanguage::all();
    ASSERT_EQ(interface.size(), 13);
    EXPECT_EQ(interface.front(), (InterfaceLanguage{QStringLiteral("system"), QString()}));
    EXPECT_EQ(interface.back().nativeName, QStringLiteral("Tiếng Việt"));

    EXPECT_EQ(bubbleModeFromRawValue(QStringLiteral("selectedApps")), BubbleMode::selectedApps);
    // Parsing is exact and yields no value for an unknown name, rather than picking a default
    // itself.
    for (const char* text : {"selectedapps", "", "always"}) {
        EXPECT_FALSE(bubbleModeFromRawValue(QLatin1String(text)).has_value()) << text;
    }
}

} // namespace

/*
 * Drives the onboarding wizard from a signed-in user on fresh settings to the main window.
 * WizardScenes builds the content root, the window and the scenes over test platform parts, and
 * step() finds the view now on screen. PressedHandsOn stands in for the hands-on steps: it keeps
 * the callbacks it is given, and the test calls them as button presses. One key code is followed
 * from the key step through the settings and the stored defaults to the hotkey monitor. Presses
 * have to come in the wizard's order, since each view is looked up after the press before it.
 */
#include "App/AppCoordinator.h"
#include "App/KestroContentRoot.h"
#include "App/KestroRootScenes.h"
#include "App/RootWindow.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Features/Onboarding/OnboardingContainerView.h"
#include "Features/Onboarding/OnboardingDiscoveryView.h"
#include "Features/Onboarding/OnboardingHandsOnSteps.h"
#include "Features/Onboarding/OnboardingReadyView.h"
#include "Features/Onboarding/OnboardingSecretaryIntroView.h"
#include "Features/Onboarding/OnboardingSetupPermissionsView.h"
#include "Features/Onboarding/OnboardingUseCaseView.h"
#include "Features/Onboarding/OnboardingViewModel.h"
#include "Platform/DesktopEntryIndex.h"
#include "PreviewSupport/Main/SettingsPreviewPlatform.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/System/GlobalHotkeyMonitor.h"
#include "Shared/OnboardingKit/OnbPill.h"
#include "Shared/OnboardingKit/OnbPillCloud.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "SignedInRootHarness.h"

#include <QCoroFuture>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Content = KestroRootScenes::Content;

// Hands-on steps whose buttons the test presses: the key step reports the keys the test gives it.
class PressedHandsOn : public OnboardingHandsOnSteps
{
public:
    // Shared by the microphone and try steps: each builder call overwrites it, so a press goes to
    // the step built last. It is empty until one of them is built, and calling an empty
    // std::function throws.
    std::function<void()> next;
    std::function<void(const QSet<int>&)> chooseKeys;

    // The unnamed callback is dropped, as are those of the steps below, so a test can go forward
    // through these steps but cannot press what the dropped callbacks serve.
    QWidget* micTest(std::function<void()> onNext, std::function<void()>) override
    {
        next = std::move(onNext);
        return new QLabel(QStringLiteral("mic"));
    }
    QWidget* hotkeyTest(std::function<void(const QSet<int>&)> onNext, std::function<void()>) override
    {
        chooseKeys = std::move(onNext);
        return new QLabel(QStringLiteral("key"));
    }
    QWidget* tryStep(const TrySetup&, OnboardingDictation&, std::function<void()> onNext,
                     std::function<void()>, std::function<void()>) override
    {
        next = std::move(onNext);
        return new QLabel(QStringLiteral("try"));
    }
};

// A signed-in user on fresh settings, with a desktop that grants both permissions.
struct WizardScenes
{
    // The order matters: the defaults and the desktop's capabilities are set before the root and
    // the scenes are built over them, and the session is restored before the scenes exist, so they
    // start with the sign-in already attempted.
    WizardScenes()
    {
        harness.defaults.setValue(QStringLiteral("isSetupComplete"), false);
        settingsPlatform.session().capabilities.sessionType = SessionCapabilities::SessionType::X11;
        settingsPlatform.session().capabilities.x11Display = true;
        settingsPlatform.session().capabilities.xTest = true;
        settingsPlatform.session().capabilities.xInput2 = true;
        settingsPlatform.accessibilityBus().enabled = true;
        root.emplace(harness.rootPlatform);
        QCoro::waitFor(root->auth().restoreSession());
        MainViewPlatform platform{harness.clipboard,
                                  harness.urlOpener,
                                  harness.network,
                                  harness.notifications,
                                  serverStatus,
                                  harness.rest,
                                  QStringLiteral("https://id.kestro.test/realms/kestro"),
                                  settingsPlatform.permissions(),
                                  styleIndex,
                                  desktopEntries};
        // Set before the scenes are built, because this platform is a local that ends with the
        // constructor. The pointer stays valid for the scenes, as handsOn is declared before them
        // and so destroyed after them.
        platform.onboardingSteps = &handsOn;
        scenes.emplace(*root, window, harness.delegate, platform);
        window.show();
    }

    // Looks the wizard up anew on each call, so the result follows the current step. Null means
    // either that the window holds no wizard or that its current step is of another type; the test
    // asserts on it before using the view.
    template <typename View>
    View* step()
    {
        auto* wizard = window.findChild<OnboardingContainerView*>();
        return wizard ? qobject_cast<View*>(wizard->currentStepView()) : nullptr;
    }

    // Declaration order is part of the setup: later members are built from the harness, and
    // destruction runs backwards, so the scenes go before the window and the root they refer to.
    // The optionals put off building the root and the scenes until the constructor body has
    // prepared the settings.
    SignedInRootHarness harness;
    ServerStatusMonitor serverStatus{RestClient(harness.network, ApiTestServer::baseUrl()),
                                     std::make_unique<FakeNetworkPathSource>(),
                                     std::make_unique<FakeWakeSource>()};
    SettingsPreviewPlatform settingsPlatform{harness.defaults};
    AppStyleIndex styleIndex{harness.rest};
    DesktopEntryIndex desktopEntries = DesktopEntryIndex::load(QStringList());
    PressedHandsOn handsOn;
    std::optional<KestroContentRoot> root;
    RootWindow window;
    std::optional<KestroRootScenes> scenes;
};

// A new user is led from the first question through every step to the main window; the key chosen
// on the way is stored with the setup and armed.
TEST(OnboardingWizardRoot, ANewUserIsLedThroughTheWizardToTheMainWindow)
{
    WizardScenes shown;
    KestroContentRoot& root = *shown.root;
    ASSERT_EQ(shown.scenes->currentContent(), Content::Setup);
    EXPECT_TRUE(root.coordinator().isOnboardingActive());

    auto* discovery = shown.step<OnboardingDiscoveryView>();
    ASSERT_NE(discovery, nullptr);
    // The pill is asked for by its label, so a changed wording in the wizard has to be changed
    // here too.
    discovery->cloud()->pill(QStringLiteral("Поисковик"))->click();
    discovery->continueButton()->click();
    auto* useCase = shown.step<OnboardingUseCaseView>();
    ASSERT_NE(useCase, nullptr);
    useCase->cloud()->pill(QStringLiteral("Разработка"))->click();
    useCase->continueButton()->click();
    auto* setup = shown.step<OnboardingSetupPermissionsView>();
    ASSERT_NE(setup, nullptr);
    // The button is not expected to be enabled at once: the wait runs the event loop for up to ten
    // seconds while the permissions are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->continueButton()->isEnabled(); }, 10000))
        << "both permissions checked and granted";
    setup->continueButton()->click();

    shown.handsOn.next();
    constexpr int kKeyA = 30;
    shown.handsOn.chooseKeys({kKeyA});
    // The choice reaches the live settings at once, while the setup flag still has the false
    // written by WizardScenes.
    EXPECT_EQ(root.settings().pushToTalkKeyCode(), kKeyA);
    EXPECT_FALSE(shown.harness.defaults.boolValue(QStringLiteral("isSetupComplete"), false))
        << "nothing is stored before the wizard completes";
    shown.handsOn.next();
    shown.handsOn.next();
    auto* secretary = shown.step<OnboardingSecretaryIntroView>();
    ASSERT_NE(secretary, nullptr);
    secretary->continueButton()->click();
    auto* ready = shown.step<OnboardingReadyView>();
    ASSERT_NE(ready, nullptr);
    ready->startButton()->click();

    // The stored values are read after this wait, once the scenes have switched to the main
    // window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.scenes->currentContent() == Content::Main; }));
    EXPECT_TRUE(shown.harness.defaults.boolValue(QStringLiteral("isSetupComplete"), false));
    EXPECT_EQ(shown.harness.defaults.intValue(QStringLiteral("pushToTalkKeyCode")), kKeyA);
    EXPECT_FALSE(root.coordinator().isOnboardingActive());
    // The monitor may take up the key later than the setting changes, so this is polled. It
    // compares the installed code, 30 here, which shows that the key is armed as well as saved.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return root.coordinator().hotkeyMonitor().installedKeyCode() == kKeyA; }));
    // findChild searches the window's whole widget tree, so a wizard merely hidden behind the main
    // view would still be found and fail this.
    EXPECT_EQ(shown.window.findChild<OnboardingContainerView*>(), nullptr)
        << "the wizard has left the window";
}

} // namespace

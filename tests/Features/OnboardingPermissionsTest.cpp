#include "Features/Onboarding/OnboardingSetupPermissionsView.h"
#include "Features/Onboarding/PermissionsWalkthrough.h"
#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Platform/FakeX11/FakeMicrophoneProbe.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Services/System/DictationPermissions.h"
#include "Shared/OnboardingKit/OnbPermissionRow.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"

#include <gtest/gtest.h>

namespace {

// The permission step over the desktop's checks, faked where the desktop is asked.
struct PermissionStep
{
    PermissionStep(bool micUsable, bool busOn, SessionCapabilities session = FakeSessionProbe::x11Session())
    {
        microphone.status = {micUsable, micUsable};
        bus.enabled = busOn;
        sessionProbe.capabilities = session;
    }

    void show()
    {
        view.resize(1080, 664);
        view.show();
    }

    FakeMicrophoneProbe microphone;
    FakeSessionProbe sessionProbe;
    FakeAccessibilityBus bus;
    DictationPermissions permissions{microphone, sessionProbe, bus};
    int nexts = 0;
    int backs = 0;
    OnboardingSetupPermissionsView view{permissions, [this] { ++nexts; }, [this] { ++backs; }};
};

TEST(OnboardingSetupPermissionsView, BothGrantedAtShowNeedNoPoll)
{
    PermissionStep step(true, true);
    step.show();
    EXPECT_FALSE(step.view.isPolling());
    EXPECT_TRUE(step.view.accessibilityRow()->isGranted());
    EXPECT_TRUE(step.view.microphoneRow()->isGranted());
    step.view.continueButton()->click();
    EXPECT_EQ(step.nexts, 1);
}

// A Wayland desktop whose global shortcuts are not bound yet lets the newcomer on: the key step
// after this one asks the desktop to bind the key.
TEST(OnboardingSetupPermissionsView, AWaylandDesktopWithTheKeyNotBoundYetLetsTheStepBePassed)
{
    SessionCapabilities wayland = FakeSessionProbe::x11Session();
    wayland.sessionType = SessionCapabilities::SessionType::Wayland;
    wayland.globalShortcutsPortal = 1;
    wayland.remoteDesktopPortal = 2;
    wayland.globalShortcutsUnbound = true;
    PermissionStep step(true, true, wayland);
    step.show();
    EXPECT_TRUE(step.view.accessibilityRow()->isGranted());
    step.view.continueButton()->click();
    EXPECT_EQ(step.nexts, 1);
}

TEST(OnboardingSetupPermissionsView, ThePollFindsTheMissingPermissionAndStops)
{
    PermissionStep step(false, true);
    step.show();
    EXPECT_TRUE(step.view.isPolling());
    step.view.continueButton()->click();
    EXPECT_EQ(step.nexts, 0) << "Continue waits for both";

    step.view.pollTick();
    EXPECT_TRUE(step.view.isPolling());
    step.microphone.status = {true, true};
    step.view.pollTick();
    EXPECT_TRUE(step.view.bothGranted());
    EXPECT_FALSE(step.view.isPolling());
    step.view.continueButton()->click();
    EXPECT_EQ(step.nexts, 1);

    step.microphone.status = {false, false};
    step.view.pollTick();
    EXPECT_TRUE(step.view.granted()[1]) << "a withdrawn permission goes unnoticed";
}

// The accessibility row switches the bus on; the permission counts only once the next check
// finds the whole of it, which outside X11 it never does.
TEST(OnboardingSetupPermissionsView, TheAccessibilityRowSwitchesTheBusOnAndTheCheckDecides)
{
    SessionCapabilities wayland;
    wayland.sessionType = SessionCapabilities::SessionType::Wayland;
    for (const bool x11 : {true, false}) {
        PermissionStep step(true, false, x11 ? FakeSessionProbe::x11Session() : wayland);
        step.show();
        step.view.accessibilityRow()->button()->click();
        EXPECT_EQ(step.bus.enableCalls, 1);
        EXPECT_FALSE(step.view.granted()[0]) << "not granted before it is checked";
        EXPECT_TRUE(step.view.isPolling());
        step.view.pollTick();
        EXPECT_EQ(step.view.granted()[0], x11);
        EXPECT_EQ(step.view.continueButton()->isEnabled(), x11);
    }
}

TEST(OnboardingSetupPermissionsView, TheMicrophoneRowChecksAgainAtOnce)
{
    PermissionStep step(false, true);
    step.show();
    step.microphone.status = {true, true};
    step.view.microphoneRow()->button()->click();
    EXPECT_TRUE(step.view.granted()[1]);
    EXPECT_TRUE(step.view.continueButton()->isEnabled());
}

TEST(OnboardingSetupPermissionsView, LeavingStopsThePollAndTheWalkthrough)
{
    PermissionStep step(false, false);
    step.show();
    EXPECT_TRUE(step.view.walkthrough().isPlaying());
    step.view.hide();
    EXPECT_FALSE(step.view.isPolling());
    EXPECT_FALSE(step.view.walkthrough().isPlaying());
}

} // namespace

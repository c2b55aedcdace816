#include "Features/Onboarding/OnboardingSetupPermissionsView.h"
#include "Features/Onboarding/PermissionsWalkthrough.h"
#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Platform/FakeX11/FakeMicrophoneProbe.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/Pulse/PulseMicrophoneProbe.h"
#include "Services/System/DictationPermissions.h"
#include "Shared/OnboardingKit/OnbPermissionRow.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kCheckWaitMs = 10000;

// The desktop's checks, faked where the desktop is asked, set before the step's first check.
struct FakeDesktop
{
    FakeDesktop(bool micUsable, bool busOn, SessionCapabilities session)
    {
        microphone.status = {micUsable, micUsable};
        bus.enabled = busOn;
        sessionProbe.capabilities = session;
    }

    FakeMicrophoneProbe microphone;
    FakeSessionProbe sessionProbe;
    FakeAccessibilityBus bus;
};

// The permission step over the fake desktop. The step checks on a worker: each action here waits
// until every check it asked for is shown.
struct PermissionStep : FakeDesktop
{
    PermissionStep(bool micUsable, bool busOn, SessionCapabilities session = FakeSessionProbe::x11Session())
        : FakeDesktop(micUsable, busOn, session)
    {}

    void show()
    {
        view.resize(1080, 664);
        view.show();
        settle();
    }
    void pollTick()
    {
        view.pollTick();
        settle();
    }
    void click(OnbPermissionRow* row)
    {
        row->button()->click();
        settle();
    }
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view.isChecking(); }, kCheckWaitMs));
    }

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

// The row names the road the paste takes in this session: on Wayland the desktop's portal or a
// virtual keyboard carries it, not an X11 session the newcomer does not have.
TEST(OnboardingSetupPermissionsView, ThePasteRowNamesTheSessionsRoad)
{
    const QString tail = QStringLiteral(" — чтобы Kestro ставил текст туда, где курсор");
    const QString portalKey = QStringLiteral(". Горячие клавиши через портал рабочего стола");
    const struct
    {
        const char* name;
        bool wayland;
        uint remoteDesktop;
        bool virtualKeyboard;
        bool uinput;
        QString description;
    } cases[] = {
        {"x11", false, 0, false, false, QStringLiteral("Специальные возможности и сеанс X11") + tail},
        {"wayland, remote desktop portal", true, 2, false, false,
         QStringLiteral("Специальные возможности и портал рабочего стола") + tail + portalKey},
        {"wayland, the compositor's keyboard", true, 0, true, false,
         QStringLiteral("Специальные возможности и виртуальная клавиатура композитора") + tail + portalKey},
        {"wayland, uinput", true, 0, false, true,
         QStringLiteral("Специальные возможности и виртуальная клавиатура /dev/uinput") + tail + portalKey},
        {"wayland, nothing but XWayland", true, 0, false, false,
         QStringLiteral("Специальные возможности и сеанс X11") + tail + portalKey},
    };
    for (const auto& c : cases) {
        SessionCapabilities session = FakeSessionProbe::x11Session();
        if (c.wayland) {
            session.sessionType = SessionCapabilities::SessionType::Wayland;
            session.globalShortcutsPortal = 1;
        }
        session.remoteDesktopPortal = c.remoteDesktop;
        session.virtualKeyboardProtocol = c.virtualKeyboard;
        session.uinputWritable = c.uinput;
        PermissionStep step(true, true, session);
        step.show();
        EXPECT_EQ(step.view.accessibilityRow()->descriptionLabel()->text(), c.description) << c.name;
    }
}

// A Wayland session without the desktop's global shortcuts: the row says the key is read from the
// keyboards' devices while the user may read them, and what to do where no way sees it.
TEST(OnboardingSetupPermissionsView, TheInputRowSaysHowTheKeyIsSeenOrWhatToDo)
{
    SessionCapabilities sway = FakeSessionProbe::x11Session();
    sway.sessionType = SessionCapabilities::SessionType::Wayland;
    sway.virtualKeyboardProtocol = true;
    sway.evdevReadable = true;
    PermissionStep devices(true, true, sway);
    devices.show();
    EXPECT_TRUE(devices.view.accessibilityRow()->isGranted());
    EXPECT_EQ(devices.view.accessibilityRow()->descriptionLabel()->text(),
              QStringLiteral("Специальные возможности и виртуальная клавиатура композитора — чтобы Kestro "
                             "ставил текст туда, где курсор. Горячие клавиши через устройства ввода (группа "
                             "input)"));

    sway.evdevReadable = false;
    PermissionStep none(true, true, sway);
    none.show();
    EXPECT_FALSE(none.view.accessibilityRow()->isGranted());
    EXPECT_EQ(none.view.accessibilityRow()->descriptionLabel()->text(),
              QStringLiteral("Клавиша видна только в окнах X11: вступите в группу input и войдите в сеанс "
                             "заново"));
}

TEST(OnboardingSetupPermissionsView, ThePollFindsTheMissingPermissionAndStops)
{
    PermissionStep step(false, true);
    step.show();
    EXPECT_TRUE(step.view.isPolling());
    step.view.continueButton()->click();
    EXPECT_EQ(step.nexts, 0) << "Continue waits for both";

    step.pollTick();
    EXPECT_TRUE(step.view.isPolling());
    step.microphone.status = {true, true};
    step.pollTick();
    EXPECT_TRUE(step.view.bothGranted());
    EXPECT_FALSE(step.view.isPolling());
    step.view.continueButton()->click();
    EXPECT_EQ(step.nexts, 1);

    step.microphone.status = {false, false};
    step.pollTick();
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
        step.click(step.view.accessibilityRow());
        EXPECT_EQ(step.bus.enableCalls, 1);
        EXPECT_FALSE(step.view.granted()[0]) << "not granted before it is checked";
        EXPECT_TRUE(step.view.isPolling());
        step.pollTick();
        EXPECT_EQ(step.view.granted()[0], x11);
        EXPECT_EQ(step.view.continueButton()->isEnabled(), x11);
    }
}

TEST(OnboardingSetupPermissionsView, TheMicrophoneRowChecksAgainAtOnce)
{
    PermissionStep step(false, true);
    step.show();
    step.microphone.status = {true, true};
    step.click(step.view.microphoneRow());
    EXPECT_TRUE(step.view.granted()[1]);
    EXPECT_TRUE(step.view.continueButton()->isEnabled());
}

// A microphone that cannot record says why in its row, and the step cannot be passed; once it
// records, the row says what it is for again.
TEST(OnboardingSetupPermissionsView, TheMicrophoneRowSaysWhyItCannotPass)
{
    struct Case
    {
        MicrophoneProbe::Status status;
        QString sentence;
    };
    const Case cases[] = {
        {{.noSoundServer = true},
         QStringLiteral("Звуковой сервер не отвечает: запустите PulseAudio или PipeWire")},
        {{}, QStringLiteral("Микрофон не найден: подключите его или выберите в настройках звука")},
        {{.present = true},
         QStringLiteral(
             "Микрофон не записывает: его занимает другая программа или он выключен в настройках звука")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        PermissionStep step(false, true);
        step.microphone.status = c.status;
        step.show();
        EXPECT_EQ(step.view.microphoneRow()->descriptionLabel()->text(), c.sentence);
        EXPECT_FALSE(step.view.microphoneRow()->isGranted());
        EXPECT_FALSE(step.view.continueButton()->isEnabled());
        step.microphone.status = {true, true};
        step.pollTick();
        EXPECT_EQ(step.view.microphoneRow()->descriptionLabel()->text(),
                  QStringLiteral("Чтобы Kestro слышал ваш голос и превращал его в текст"));
        EXPECT_TRUE(step.view.continueButton()->isEnabled());
    }
}

// The desktop's own probe, asked where no sound server listens, has the row say so.
TEST(OnboardingSetupPermissionsView, WithoutASoundServerTheMicrophoneRowSaysSo)
{
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/kestro-no-sound-server");
    FakeDesktop desktop(false, true, FakeSessionProbe::x11Session());
    PulseMicrophoneProbe probe;
    DictationPermissions permissions{probe, desktop.sessionProbe, desktop.bus};
    OnboardingSetupPermissionsView view{permissions, [] {}, [] {}};
    view.resize(1080, 664);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.isChecking(); }, kCheckWaitMs));
    qputenv("PULSE_SERVER", server);
    EXPECT_EQ(view.microphoneRow()->descriptionLabel()->text(),
              QStringLiteral("Звуковой сервер не отвечает: запустите PulseAudio или PipeWire"));
    EXPECT_FALSE(view.continueButton()->isEnabled());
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

/*
 * Drives the onboarding wizard through its container view, with the key store, microphone, session
 * and accessibility bus replaced by fakes. A Wizard wires them together and shows the container; a
 * test then presses buttons on the view that currentStepView() returns, and reads the result from
 * the view model, the key store and the completion counter. The hands-on steps are mere labels:
 * RecordingHandsOn keeps the callbacks of the latest one in `last`, and a test moves on by calling
 * them. Since each new hands-on step overwrites `last`, a value needed later has to be copied out
 * first.
 */
#include "Features/Onboarding/OnbTopBar.h"
#include "Features/Onboarding/OnboardingContainerView.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingDiscoveryView.h"
#include "Features/Onboarding/OnboardingHandsOnSteps.h"
#include "Features/Onboarding/OnboardingKeySettings.h"
#include "Features/Onboarding/OnboardingReadyView.h"
#include "Features/Onboarding/OnboardingSecretaryIntroView.h"
#include "Features/Onboarding/OnboardingSetupPermissionsView.h"
#include "Features/Onboarding/OnboardingUseCaseView.h"
#include "Features/Onboarding/OnboardingViewModel.h"
#include "Platform/Fake/FakeShortcutBinding.h"
#include "Platform/FakeX11/FakeAccessibilityBus.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/MicrophoneProbe.h"
#include "Services/System/DictationPermissions.h"
#include "Shared/OnboardingKit/OnbPill.h"
#include "Shared/OnboardingKit/OnbPillCloud.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MemoryKeys : public OnboardingKeySettings
{
public:
    // 57 is Space, so the last step names Space as long as no test has chosen another key.
    quint16 keyCode = 57;
    bool usesFlags = false;

    quint16 pushToTalkKeyCode() const override { return keyCode; }
    bool pushToTalkUsesFlagsChanged() const override { return usesFlags; }
    void setPushToTalkKey(quint16 code, bool flags) override
    {
        keyCode = code;
        usesFlags = flags;
    }
};

class ReadyMicrophone : public MicrophoneProbe
{
public:
    // Granted from the first check on, so the permission step passes without a poll having to find
    // a change.
    Status probe() override { return {true, true}; }
};

// Hands-on steps that record what the wizard gives them and let the test press their buttons.
class RecordingHandsOn : public OnboardingHandsOnSteps
{
public:
    // Which callbacks are filled depends on the step: the key step fills chooseKeys and leaves
    // next empty, the others do the reverse. Calling an empty std::function throws, so a test
    // checks the name or the current step first.
    struct Step
    {
        QString name;
        std::function<void()> next;
        std::function<void()> back;
        std::function<void(const QSet<int>&)> chooseKeys;
        TrySetup setup;
        OnboardingDictation* dictation = nullptr;
    };

    QWidget* micTest(std::function<void()> onNext, std::function<void()> onBack) override
    {
        last = {QStringLiteral("mic"), std::move(onNext), std::move(onBack), {}, {}, nullptr};
        return new QLabel(last.name);
    }
    QWidget* hotkeyTest(std::function<void(const QSet<int>&)> onNext, std::function<void()> onBack) override
    {
        // The forward callback takes the chosen keys, so it goes into the fourth place,
        // chooseKeys, and next stays empty.
        last = {QStringLiteral("key"), {}, std::move(onBack), std::move(onNext), {}, nullptr};
        return new QLabel(last.name);
    }
    // The unnamed callback between forward and back is dropped, so no test here can trigger it.
    QWidget* tryStep(const TrySetup& setup, OnboardingDictation& dictation, std::function<void()> onNext,
                     std::function<void()>, std::function<void()> onBack) override
    {
        // Any kind other than dictation is recorded as the command trial. The dictation object is
        // kept by address, which lets a test tell whether two trials were given the same one.
        last = {setup.kind == TryKind::dictation ? QStringLiteral("try dictation")
                                                 : QStringLiteral("try command"),
                std::move(onNext),
                std::move(onBack),
                {},
                setup,
                &dictation};
        return new QLabel(last.name);
    }

    Step last;
};

// An X11 session with the display, XTest and XInput2 present; together with the enabled bus it
// lets the permission step be passed.
SessionCapabilities grantedSession()
{
    SessionCapabilities capabilities;
    capabilities.sessionType = SessionCapabilities::SessionType::X11;
    capabilities.x11Display = capabilities.xTest = capabilities.xInput2 = true;
    return capabilities;
}

// A desktop's binding that notes which key the preferences held when it was asked.
class NotingBinding : public FakeShortcutBinding
{
public:
    void bind() override
    {
        // The base call keeps bindCalls() counting. The key is read at the moment of the request,
        // so a bind made before the preferences were written would record the old key.
        FakeShortcutBinding::bind();
        keysAsked.append(keys ? keys->keyCode : 0);
    }
    // Set after construction, because the wizard that owns the keys needs the binding first; while
    // it is null, a bind is noted as 0.
    const MemoryKeys* keys = nullptr;
    QList<quint16> keysAsked;
};

struct Wizard
{
    // Without hands-on steps the container gets a null pointer in their place; the binding is null
    // unless a test passes one.
    explicit Wizard(bool withHandsOn = true, ShortcutBinding* binding = nullptr)
    {
        // The desktop is set up before the container exists, so no check can run against the
        // fakes' defaults.
        bus.enabled = true;
        session.capabilities = grantedSession();
        // The completion callback captures this, so a Wizard has to stay where it was built.
        OnboardingContainerView::Collaborators collaborators{
            keys, permissions, withHandsOn ? &handsOn : nullptr, nullptr, [this] { ++completions; }, binding};
        view = new OnboardingContainerView(std::move(collaborators));
        view->resize(1080, 716);
        view->show();
    }
    // Runs before the members are destroyed, so the view goes while the keys, permissions and
    // hands-on steps it works with still exist. If the view is already gone, the QPointer is null
    // and the delete does nothing.
    ~Wizard() { delete view.data(); }

    template <typename View>
    View* step() const
    {
        // Null when another kind of step is shown, which is how the tests check where the wizard
        // stands.
        return qobject_cast<View*>(view->currentStepView());
    }
    OnboardingStep current() const { return view->viewModel().step(); }
    // Handles pending events, for work that is left to the event loop.
    void settle() { QCoreApplication::processEvents(); }

    MemoryKeys keys;
    ReadyMicrophone microphone;
    FakeSessionProbe session;
    FakeAccessibilityBus bus;
    // Declared after the three fakes it is built from, since members are initialised in order of
    // declaration.
    DictationPermissions permissions{microphone, session, bus};
    RecordingHandsOn handsOn;
    int completions = 0;
    QPointer<OnboardingContainerView> view;
};

// A new user answers both questions, passes the permission step, chooses a key, goes through both
// trials and the secretary introduction, and starts from the last step.
TEST(OnboardingContainerView, LeadsThroughEveryStepAndAppliesTheChosenKey)
{
    Wizard wizard;
    ASSERT_NE(wizard.step<OnboardingDiscoveryView>(), nullptr);
    // The bar counts the step shown: index 0 of nine steps gives 1/9, and the last, index 8, gives
    // 9/9 = 1.0.
    EXPECT_DOUBLE_EQ(wizard.view->topBar()->targetProgress(), 1.0 / 9);
    auto* discovery = wizard.step<OnboardingDiscoveryView>();
    EXPECT_FALSE(discovery->continueButton()->isEnabled());
    discovery->cloud()->pill(QStringLiteral("Reddit"))->click();
    discovery->continueButton()->click();

    auto* useCase = wizard.step<OnboardingUseCaseView>();
    ASSERT_NE(useCase, nullptr);
    useCase->cloud()->pill(QStringLiteral("Почта"))->click();
    useCase->continueButton()->click();

    auto* setup = wizard.step<OnboardingSetupPermissionsView>();
    ASSERT_NE(setup, nullptr);
    // The permission check finishes on a later turn of the event loop, so the button is waited
    // for, up to 10 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->continueButton()->isEnabled(); }, 10000));
    setup->continueButton()->click();

    ASSERT_EQ(wizard.handsOn.last.name, QStringLiteral("mic"));
    wizard.handsOn.last.next();
    ASSERT_EQ(wizard.current(), OnboardingStep::hotkeyTest);
    EXPECT_EQ(wizard.view->topBar()->section(), OnbSection::setup);
    // 29 is left Ctrl and 30 is A. An ordinary key wins over a modifier, so 30 is stored without
    // the modifier flag.
    wizard.handsOn.last.chooseKeys({29, 30});
    EXPECT_EQ(wizard.keys.keyCode, 30);
    EXPECT_FALSE(wizard.keys.usesFlags);

    ASSERT_EQ(wizard.handsOn.last.name, QStringLiteral("try dictation"));
    EXPECT_EQ(wizard.handsOn.last.setup.keyLabel, QStringLiteral("A"))
        << "Ctrl is chosen too, but only A is used";
    EXPECT_EQ(wizard.handsOn.last.setup.keyCode, 30);
    // Copied out before next() replaces `last` with the second trial.
    OnboardingDictation* shared = wizard.handsOn.last.dictation;
    wizard.handsOn.last.next();
    ASSERT_EQ(wizard.handsOn.last.name, QStringLiteral("try command"));
    EXPECT_EQ(wizard.handsOn.last.dictation, shared) << "both trials share one bridge";
    wizard.handsOn.last.next();

    auto* secretary = wizard.step<OnboardingSecretaryIntroView>();
    ASSERT_NE(secretary, nullptr);
    secretary->continueButton()->click();

    auto* ready = wizard.step<OnboardingReadyView>();
    ASSERT_NE(ready, nullptr);
    EXPECT_DOUBLE_EQ(wizard.view->topBar()->targetProgress(), 1.0);
    EXPECT_TRUE(ready->sentenceLabel()->text().contains(QStringLiteral("Удерживайте A в любом приложении")));
    // Reaching the last step does not complete the wizard; pressing its start button does, once.
    EXPECT_EQ(wizard.completions, 0);
    ready->startButton()->click();
    EXPECT_EQ(wizard.completions, 1);
}

TEST(OnboardingContainerView, ChangingTheKeyFromTheLastStepWalksTheLaterStepsAgain)
{
    Wizard wizard;
    wizard.view->viewModel().jump(OnboardingStep::ready);
    auto* ready = wizard.step<OnboardingReadyView>();
    ASSERT_NE(ready, nullptr);
    EXPECT_TRUE(ready->sentenceLabel()->text().contains(QStringLiteral("Space"))) << "the stored key";
    ASSERT_NE(ready->changeKeyButton(), nullptr);
    ready->changeKeyButton()->click();
    ASSERT_EQ(wizard.current(), OnboardingStep::hotkeyTest);
    // 56 is left Alt, a modifier alone, so the flag is stored as true.
    wizard.handsOn.last.chooseKeys({56});
    EXPECT_EQ(wizard.keys.keyCode, 56);
    EXPECT_TRUE(wizard.keys.usesFlags);
    EXPECT_EQ(wizard.current(), OnboardingStep::tryDictation);
    // The first call leaves the dictation trial and the second the command trial, each through the
    // callback recorded for the step then shown.
    wizard.handsOn.last.next();
    wizard.handsOn.last.next();
    wizard.step<OnboardingSecretaryIntroView>()->continueButton()->click();
    ASSERT_NE(wizard.step<OnboardingReadyView>(), nullptr);
    EXPECT_TRUE(wizard.step<OnboardingReadyView>()->sentenceLabel()->text().contains(QStringLiteral("Alt")));
}

// Where the desktop binds global keys itself, the key step's choice asks it to bind the chosen key,
// once per choice, after the key is in the preferences.
TEST(OnboardingContainerView, TheKeyStepAsksTheDesktopToBindTheChosenKey)
{
    // Declared before the wizard, so it is destroyed after it.
    NotingBinding binding;
    Wizard wizard(true, &binding);
    binding.keys = &wizard.keys;
    wizard.view->viewModel().jump(OnboardingStep::hotkeyTest);
    ASSERT_EQ(wizard.handsOn.last.name, QStringLiteral("key"));
    EXPECT_EQ(binding.bindCalls(), 0) << "nothing is asked before a key is chosen";
    wizard.handsOn.last.chooseKeys({97});
    EXPECT_EQ(binding.keysAsked, (QList<quint16>{97}));
    EXPECT_EQ(wizard.current(), OnboardingStep::tryDictation);
    // Going back and choosing again must ask again: the list grows from {97} to {97, 58} although
    // a key was bound before.
    wizard.handsOn.last.back();
    wizard.handsOn.last.chooseKeys({58});
    EXPECT_EQ(binding.keysAsked, (QList<quint16>{97, 58}));
}

TEST(OnboardingContainerView, EveryStepChangeBuildsAFreshView)
{
    Wizard wizard;
    wizard.step<OnboardingDiscoveryView>()->cloud()->pill(QStringLiteral("YouTube"))->click();
    wizard.step<OnboardingDiscoveryView>()->continueButton()->click();
    // A QPointer turns null when its widget is destroyed, so it can show that the use case view
    // was deleted and not just hidden.
    QPointer<QWidget> left = wizard.view->currentStepView();
    wizard.view->viewModel().goBack();
    wizard.settle();
    EXPECT_TRUE(left.isNull()) << "the step left is gone";
    auto* discovery = wizard.step<OnboardingDiscoveryView>();
    ASSERT_NE(discovery, nullptr);
    EXPECT_FALSE(discovery->selected().has_value()) << "a step shown again starts afresh";
}

// From setup (index 2) forward, the four hands-on places 3 to 6 are passed and secretary (7) is
// reached; going back passes the same four down to setup. Passing them forward whatever the
// direction would throw the user back to secretary.
TEST(OnboardingContainerView, WithoutHandsOnStepsTheirPlacesArePassedInTheDirectionOfTravel)
{
    Wizard wizard(false);
    wizard.view->viewModel().jump(OnboardingStep::setup);
    wizard.view->viewModel().advance();
    // Waited for, so the passing may take several turns of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.current() == OnboardingStep::secretary; }));
    wizard.view->viewModel().goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.current() == OnboardingStep::setup; }));
}

} // namespace

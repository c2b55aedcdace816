/*
 * Checks the wizard's logic without any widgets: the walk of the view model over its nine steps,
 * the three sections, and the rule that turns a set of pressed keys into the one key stored. The
 * step order and the key rule are tables with a row per case, so a new step or key case means a
 * new row. Signal spies count stepChanged, because a move that leads nowhere must stay silent
 * while a jump must not.
 */
#include "Features/Onboarding/OnboardingHotkeyChoice.h"
#include "Features/Onboarding/OnboardingViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Step = OnboardingStep;

struct FlowRow
{
    Step step;
    int index;
    OnbSection section;
    // Equal to step in the last row, where advancing leads nowhere.
    Step next;
    // Empty in the first row, where going back leads nowhere.
    std::optional<Step> previous;
};

// The wizard's order, its sections and where forward and back lead from every step.
TEST(OnboardingViewModel, StepOrderSectionsAndNeighbours)
{
    const FlowRow rows[] = {
        {Step::discovery, 0, OnbSection::signUp, Step::useCase, std::nullopt},
        {Step::useCase, 1, OnbSection::signUp, Step::setup, Step::discovery},
        {Step::setup, 2, OnbSection::setup, Step::micTest, Step::useCase},
        {Step::micTest, 3, OnbSection::setup, Step::hotkeyTest, Step::setup},
        {Step::hotkeyTest, 4, OnbSection::setup, Step::tryDictation, Step::micTest},
        {Step::tryDictation, 5, OnbSection::tryIt, Step::tryCommand, Step::hotkeyTest},
        {Step::tryCommand, 6, OnbSection::tryIt, Step::secretary, Step::tryDictation},
        {Step::secretary, 7, OnbSection::tryIt, Step::ready, Step::tryCommand},
        {Step::ready, 8, OnbSection::tryIt, Step::ready, Step::secretary},
    };
    for (const FlowRow& row : rows) {
        // Each row uses two models, since advance() moves the first one off the step under test.
        OnboardingViewModel model(row.step);
        EXPECT_EQ(model.stepIndex(), row.index);
        EXPECT_EQ(model.section(), row.section);
        EXPECT_EQ(model.stepCount(), 9);

        QSignalSpy changes(&model, &OnboardingViewModel::stepChanged);
        model.advance();
        EXPECT_EQ(model.step(), row.next) << row.index;
        EXPECT_EQ(changes.count(), row.next == row.step ? 0 : 1) << "the last step publishes nothing";

        OnboardingViewModel back(row.step);
        QSignalSpy backChanges(&back, &OnboardingViewModel::stepChanged);
        back.goBack();
        // With no previous step the model must stay put, so the row's own step is expected.
        EXPECT_EQ(back.step(), row.previous.value_or(row.step)) << row.index;
        EXPECT_EQ(backChanges.count(), row.previous ? 1 : 0) << "the first step publishes nothing";
    }
}

TEST(OnboardingViewModel, AJumpIsAlwaysAnnouncedAndTheWalkGoesOnFromThere)
{
    OnboardingViewModel model(Step::ready);
    QSignalSpy changes(&model, &OnboardingViewModel::stepChanged);
    model.jump(Step::hotkeyTest);
    EXPECT_EQ(model.stepIndex(), 4);
    EXPECT_EQ(model.section(), OnbSection::setup);
    model.advance();
    EXPECT_EQ(model.step(), Step::tryDictation);
    // The model is already on this step. The count of 3 is made up of the jump to the key step,
    // the advance and this jump.
    model.jump(Step::tryDictation);
    EXPECT_EQ(changes.count(), 3) << "a jump to the current step is announced too";
}

TEST(OnbSection, TitlesAndRawValues)
{
    EXPECT_EQ(onbSectionTitle(OnbSection::signUp), QStringLiteral("Регистрация"));
    EXPECT_EQ(onbSectionTitle(OnbSection::setup), QStringLiteral("Настройка"));
    EXPECT_EQ(onbSectionTitle(OnbSection::tryIt), QStringLiteral("Попробовать"));
    // Raw values run from 0 to 2; a number on either side gives no section instead of a wrong one.
    EXPECT_EQ(onbSectionFromRaw(2), OnbSection::tryIt);
    EXPECT_EQ(onbSectionFromRaw(3), std::nullopt);
    EXPECT_EQ(onbSectionFromRaw(-1), std::nullopt);
}

struct ChoiceRow
{
    const char* name;
    QSet<int> codes;
    // The key code and whether it is a modifier; empty when no key was pressed.
    std::optional<OnboardingHotkeyChoice::Key> key;
    QString label;
};

// Linux key codes: Space 57, A 30, S 31, left Ctrl 29, right Ctrl 97, left Alt 56, right Alt 100,
// left Shift 42, left Super 125, F5 63, and 240 (no name of its own). The label names the one key
// that is stored, never a chosen key that push-to-talk then ignores.
TEST(OnboardingHotkeyChoice, ChosenKeysBecomeTheKeyAndItsLabel)
{
    using Key = OnboardingHotkeyChoice::Key;
    // The rows fix a ranking: ordinary keys first, then modifiers, then Caps Lock, and the lowest
    // code within a rank. So {57, 42, 29} gives 57, {100, 97} gives 97, and {58, 42} gives 42
    // because Caps Lock yields to Shift. A QSet has no order of its own, so without the
    // lowest-code rule the result could vary.
    const ChoiceRow rows[] = {
        {"space", {57}, Key{57, false}, QStringLiteral("Space")},
        {"a modifier alone", {29}, Key{29, true}, QStringLiteral("Ctrl")},
        {"modifier and key", {125, 57}, Key{57, false}, QStringLiteral("Space")},
        {"two modifiers, lowest code", {29, 56}, Key{29, true}, QStringLiteral("Ctrl")},
        {"left and right ctrl", {29, 97}, Key{29, true}, QStringLiteral("Ctrl")},
        {"right ctrl before right alt", {100, 97}, Key{97, true}, QStringLiteral("Правый Ctrl")},
        {"modifiers and a key", {57, 42, 29}, Key{57, false}, QStringLiteral("Space")},
        {"two keys, lowest code", {31, 30}, Key{30, false}, QStringLiteral("A")},
        {"function key", {63}, Key{63, false}, QStringLiteral("F5")},
        {"key without a name", {240}, Key{240, false}, QStringLiteral("Клавиша 240")},
        {"right alt", {100}, Key{100, true}, QStringLiteral("AltGr")},
        {"caps lock, which has no modifier flag", {58}, Key{58, false}, QStringLiteral("Caps Lock")},
        {"caps lock beside a modifier", {58, 42}, Key{42, true}, QStringLiteral("Shift")},
        {"nothing", {}, std::nullopt, QString()},
    };
    for (const ChoiceRow& row : rows) {
        // Key and label are worked out from the same set, so a label naming a key other than the
        // stored one fails here.
        EXPECT_EQ(OnboardingHotkeyChoice::keyFor(row.codes), row.key) << row.name;
        EXPECT_EQ(OnboardingHotkeyChoice::label(row.codes), row.label) << row.name;
    }
}

} // namespace

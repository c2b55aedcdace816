/*
 * Puts an IndicatorView on top of a real RecordingOverlayModel and checks what the view builds for
 * each state, what the result panel takes from the model and when a replaced panel goes away. A
 * test writes a state to the model, and by the time setState returns the view has switched its
 * branch, so most expectations follow at once. Countdown starts, window exposure and panel
 * destruction need the event loop and are waited for. Panels that may die during such a wait are
 * held in a QPointer.
 */
#include "Features/Indicator/IndicatorView.h"
#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/CircleActionButton.h"
#include "Features/Indicator/CloseTimerButton.h"
#include "Features/Indicator/OverlayTextScale.h"
#include "Features/Indicator/ResultOverlayView.h"
#include "Features/Indicator/SelectableResultText.h"
#include "Models/Indicator/RecordingOverlayModel.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

// The name becomes the suffix of the generated test, so it has to be unique in the table and made
// of letters and digits.
struct BranchCase
{
    const char* name;
    OverlayState state;
    IndicatorView::Branch expected;
};

class IndicatorViewBranchTest : public ::testing::TestWithParam<BranchCase>
{};

TEST_P(IndicatorViewBranchTest, ShowsWhatTheStateAsksFor)
{
    RecordingOverlayModel model;
    // The view is built while the model is still hidden, so the branch has to come from the state
    // change that follows and not from the constructor's first read.
    IndicatorView view(model);
    model.setState(GetParam().state);
    EXPECT_EQ(view.branch(), GetParam().expected);
    // An accessor gives null unless its own branch is shown. For Nothing both are null, and panel
    // and row never exist side by side.
    EXPECT_EQ(view.resultPanel() != nullptr, GetParam().expected == IndicatorView::Branch::Result);
    EXPECT_EQ(view.capsuleRow() != nullptr, GetParam().expected == IndicatorView::Branch::Capsule);
}

INSTANTIATE_TEST_SUITE_P(
    States, IndicatorViewBranchTest,
    ::testing::Values(BranchCase{"Hidden", OverlayState::hidden(), IndicatorView::Branch::Nothing},
                      BranchCase{"Result", OverlayState::result(QStringLiteral("Текст")),
                                 IndicatorView::Branch::Result},
                      BranchCase{"Transcribing", OverlayState::transcribing(QStringLiteral("т")),
                                 IndicatorView::Branch::Capsule},
                      BranchCase{"Error", OverlayState::error(OverlayError::microphonePermission()),
                                 IndicatorView::Branch::Capsule},
                      BranchCase{"Bubble", OverlayState::bubble(), IndicatorView::Branch::Capsule},
                      BranchCase{"Listening", OverlayState::listening(), IndicatorView::Branch::Capsule},
                      BranchCase{"Processing", OverlayState::processing(), IndicatorView::Branch::Capsule},
                      BranchCase{"Done", OverlayState::done(), IndicatorView::Branch::Capsule}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndicatorViewTest, StartsWithTheModelsState)
{
    RecordingOverlayModel model;
    // Set before the view exists, so no change signal reaches the view: its constructor has to
    // read the current state.
    model.setState(OverlayState::listening());
    IndicatorView view(model);
    EXPECT_EQ(view.branch(), IndicatorView::Branch::Capsule);
}

TEST(IndicatorViewTest, TheResultPanelTakesTheModelsResultFields)
{
    RecordingOverlayModel model;
    IndicatorView view(model);
    int opens = 0;
    // These are plain members that announce nothing, so they are filled in before setState, whose
    // notification makes the view build the panel from them.
    model.onOpenResult = [&opens] { ++opens; };
    model.openResultTitle = QStringLiteral("В календаре");
    model.resultIcon = QStringLiteral("calendar");
    model.disableAutoClose = true;
    model.setState(OverlayState::result(QStringLiteral("Встреча завтра")));

    ResultOverlayView* panel = view.resultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), QStringLiteral("Встреча завтра"));
    ASSERT_NE(panel->openButton(), nullptr);
    EXPECT_EQ(panel->openButton()->labelText(), QStringLiteral("В календаре"));
    EXPECT_NE(panel->imageLabel(), nullptr);
    EXPECT_NE(panel->plusButton(), nullptr);
    // The open action is the one the model held when the panel was built.
    model.onOpenResult = nullptr;
    panel->openButton()->click();
    EXPECT_EQ(opens, 1);
}

TEST(IndicatorViewTest, CopyAndCloseCallTheModelsActionsAsTheyAreWhenPressed)
{
    RecordingOverlayModel model;
    IndicatorView view(model);
    model.setState(OverlayState::result(QStringLiteral("Текст")));
    ResultOverlayView* panel = view.resultPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->openButton(), nullptr);
    // Without actions a press does nothing.
    panel->copyButton()->click();
    panel->closeButton()->click();

    int copies = 0;
    int closes = 0;
    // Connected only after the panel was built, and the presses below still arrive: copy and close
    // go through the model's signals at the moment of the press, while the open action is held
    // from the build.
    QObject::connect(&model, &RecordingOverlayModel::copyResultRequested, [&copies] { ++copies; });
    QObject::connect(&model, &RecordingOverlayModel::closeResultRequested, [&closes] { ++closes; });
    panel->copyButton()->click();
    panel->closeButton()->click();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(closes, 1);
}

TEST(IndicatorViewTest, ACloseThatHidesTheOverlayFromThePanelsOwnButtonIsSafe)
{
    RecordingOverlayModel model;
    IndicatorView view(model);
    // The slot runs directly inside the button's click, so the state turns hidden while the button
    // is still handling its own press. Deleting the panel on the spot would pull the button out
    // from under that call.
    QObject::connect(&model, &RecordingOverlayModel::closeResultRequested, &model,
                     [&model] { model.setState(OverlayState::hidden()); });
    model.setState(OverlayState::result(QStringLiteral("Текст")));
    QPointer<ResultOverlayView> panel = view.resultPanel();
    ASSERT_TRUE(panel);
    panel->closeButton()->click();
    EXPECT_EQ(view.branch(), IndicatorView::Branch::Nothing);
    // The branch has already changed when click returns, but the panel object may live until the
    // event loop runs; the QPointer turns null once it is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 5000));
}

TEST(IndicatorViewTest, AnEarlierResultsCountdownNeverClosesANewerOne)
{
    RecordingOverlayModel model;
    int closes = 0;
    QObject::connect(&model, &RecordingOverlayModel::closeResultRequested, [&closes] { ++closes; });
    IndicatorView view(model);
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    model.setState(OverlayState::result(QStringLiteral("Первый")));
    QPointer<ResultOverlayView> first = view.resultPanel();
    ASSERT_TRUE(first);
    // The pointer is tested before it is used because the wait runs the event loop, in which a
    // panel can be destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first && first->closeButton()->isCounting(); }, 5000));

    model.setState(OverlayState::result(QStringLiteral("Второй")));
    QPointer<ResultOverlayView> second = view.resultPanel();
    ASSERT_TRUE(second);
    // A result after a result builds a new panel. Both are alive here, since no event loop has run
    // since setState, so the old one can still be pressed below.
    ASSERT_NE(first, second);
    ASSERT_TRUE(first);
    // The earlier panel's countdown stopped, and its close no longer reaches the model.
    EXPECT_FALSE(first->closeButton()->isCounting());
    first->closeButton()->click();
    EXPECT_EQ(closes, 0);

    EXPECT_TRUE(QTest::qWaitFor([&] { return second && second->closeButton()->isCounting(); }, 5000));
    second->closeButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000));
}

TEST(IndicatorViewTest, TheRowStaysWhileTheStateKeepsToTheRow)
{
    RecordingOverlayModel model;
    IndicatorView view(model);
    model.setState(OverlayState::listening());
    CapsuleRow* row = view.capsuleRow();
    model.setState(OverlayState::transcribing(QStringLiteral("раз")));
    model.setState(OverlayState::processing());
    // Unlike two results in a row, states that share the capsule keep the same row object.
    EXPECT_EQ(view.capsuleRow(), row);
}

TEST(IndicatorViewTest, TextSizeSharedByLaterPanels)
{
    RecordingOverlayModel model;
    IndicatorView view(model);
    model.disableAutoClose = true;
    model.setState(OverlayState::result(QStringLiteral("Один")));
    view.resultPanel()->plusButton()->click();
    // Hiding drops the first panel, so the second is built from scratch and can get the enlarged
    // size only from the scale the view keeps: one press of plus gives 110, and 110 is still there
    // for the next panel.
    model.setState(OverlayState::hidden());
    model.setState(OverlayState::result(QStringLiteral("Два")));
    EXPECT_EQ(view.textScale().value(), 110);
    EXPECT_EQ(view.resultPanel()->selectableText()->targetPixelSize(),
              SelectableResultText::pixelSizeFor(OverlayTextScale::fontSize(110)));
}

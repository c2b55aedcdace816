#include "Services/IndicatorControl/RecordingStateController.h"

#include "ManualScheduler.h"
#include "Platform/Fake/FakeClipboard.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Kind = OverlayState::Kind;

class RecordingPaster : public TranscriptPasting
{
public:
    void pasteTranscript(const QString& text) override { pasted << text; }

    QStringList pasted;
};

class RecordingStateControllerTest : public ::testing::Test
{
protected:
    RecordingStateControllerTest()
    {
        model().setStyleLookup([](const QString& id) { return id.startsWith("styled."); });
    }

    RecordingOverlayModel& model() { return m_controller.model(); }
    OverlayState state() { return model().state(); }

    FakeClipboard m_clipboard;
    ManualScheduler m_timers;
    RecordingStateController m_controller{m_clipboard, m_timers.scheduler()};
    RecordingPaster m_paster;
};

} // namespace

TEST_F(RecordingStateControllerTest, StartRecordingResetsTheDictationFields)
{
    model().setIsSessionReady(true);
    model().setLastTranscriptText("old");
    model().setDetectedCommand(DetectedCommand{"1", "n", "N", std::nullopt});
    m_controller.setFocusedAppProvider([] { return OverlayApp::from("styled.editor", "Editor", QIcon()); });

    m_controller.startRecording(true);

    EXPECT_TRUE(model().isClickActivated());
    EXPECT_FALSE(model().isSessionReady());
    EXPECT_TRUE(model().lastTranscriptText().isEmpty());
    EXPECT_FALSE(model().detectedCommand());
    ASSERT_TRUE(model().focusedApp());
    EXPECT_EQ(model().focusedApp()->bundleID, QStringLiteral("styled.editor"));
    EXPECT_EQ(state(), OverlayState::listening());

    m_controller.setFocusedAppProvider([] { return std::nullopt; });
    m_controller.startRecording();
    EXPECT_FALSE(model().isClickActivated());
    EXPECT_FALSE(model().focusedApp());
}

TEST_F(RecordingStateControllerTest, TranscriptsMoveBetweenListeningAndTranscribing)
{
    m_controller.startRecording();
    m_controller.transcriptReceived("abc");
    EXPECT_EQ(state(), OverlayState::transcribing("abc"));
    EXPECT_EQ(model().lastTranscriptText(), QStringLiteral("abc"));

    m_controller.transcriptReceived("");
    EXPECT_EQ(state(), OverlayState::listening());
    EXPECT_EQ(model().lastTranscriptText(), QStringLiteral("abc"));
}

TEST_F(RecordingStateControllerTest, LateTranscriptsChangeNothing)
{
    const QList<std::function<void()>> setUps{
        [this] { m_controller.dismiss(); },
        [this] { model().setState(OverlayState::bubble()); },
        [this] { m_controller.processingStarted(std::nullopt); },
        [this] { m_controller.pasteAndDismiss("x", m_paster); },
        [this] { m_controller.showResult("r", std::nullopt); },
        [this] { m_controller.showError(OverlayError::generic("e"), std::nullopt); },
    };
    for (const auto& setUp : setUps) {
        setUp();
        const OverlayState before = state();
        const QString text = model().lastTranscriptText();
        m_controller.transcriptReceived("late");
        EXPECT_EQ(state(), before);
        EXPECT_EQ(model().lastTranscriptText(), text);
    }
}

TEST_F(RecordingStateControllerTest, ProcessingKeepsTheTranscriptUnlessAFinalTextCame)
{
    m_controller.startRecording();
    m_controller.transcriptReceived("abc");
    for (const std::optional<QString>& empty : {std::optional<QString>(), std::optional<QString>("")}) {
        m_controller.processingStarted(empty);
        EXPECT_EQ(state(), OverlayState::processing());
        EXPECT_EQ(model().lastTranscriptText(), QStringLiteral("abc"));
    }
    m_controller.processingStarted(QStringLiteral("final"));
    EXPECT_EQ(model().lastTranscriptText(), QStringLiteral("final"));
}

TEST_F(RecordingStateControllerTest, PasteShowsDoneAndHidesLater)
{
    m_controller.setFocusedAppProvider([] { return OverlayApp::from("styled.editor", "Editor", QIcon()); });
    m_controller.startRecording();
    m_controller.transcriptReceived("hello");
    m_controller.pasteAndDismiss("hello", m_paster);

    EXPECT_EQ(m_paster.pasted, QStringList{"hello"});
    EXPECT_EQ(state(), OverlayState::done());
    ASSERT_EQ(m_timers.pending().size(), 1u);
    EXPECT_EQ(m_timers.pending()[0].delay, 1500ms);

    m_timers.fire(0);
    EXPECT_EQ(state(), OverlayState::hidden());
    EXPECT_FALSE(model().focusedApp());
    EXPECT_EQ(model().lastTranscriptText(), QStringLiteral("hello"));
}

// Which timed hides still act after later operations: a timer acts only for the show that
// started it and only while its kind is still on screen.
struct TimerCase
{
    const char* name;
    std::function<void(RecordingStateController&, RecordingPaster&)> steps;
    std::size_t firedTimer;
    Kind expected;
};

class StaleTimerTest : public RecordingStateControllerTest, public ::testing::WithParamInterface<TimerCase>
{};

TEST_P(StaleTimerTest, TimersBelongToTheirShow)
{
    GetParam().steps(m_controller, m_paster);
    m_timers.fire(GetParam().firedTimer);
    EXPECT_EQ(state().kind(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StaleTimerTest,
                         ::testing::Values(TimerCase{"DoneThenNewDictation",
                                                     [](auto& c, auto& p) {
                                                         c.pasteAndDismiss("a", p);
                                                         c.startRecording();
                                                     },
                                                     0, Kind::Listening},
                                           TimerCase{"FirstPasteTimerSparesTheSecondDone",
                                                     [](auto& c, auto& p) {
                                                         c.pasteAndDismiss("a", p);
                                                         c.pasteAndDismiss("b", p);
                                                     },
                                                     0, Kind::Done},
                                           TimerCase{"SecondPasteTimerHides",
                                                     [](auto& c, auto& p) {
                                                         c.pasteAndDismiss("a", p);
                                                         c.pasteAndDismiss("b", p);
                                                     },
                                                     1, Kind::Hidden},
                                           TimerCase{"EarlierResultTimerSparesANewerResult",
                                                     [](auto& c, auto&) {
                                                         c.showResult("x", 5.0);
                                                         c.showResult("y", std::nullopt);
                                                     },
                                                     0, Kind::Result},
                                           TimerCase{"ResultTimerHidesItsOwnResult",
                                                     [](auto& c, auto&) { c.showResult("x", 5.0); }, 0,
                                                     Kind::Hidden},
                                           TimerCase{"ErrorTimerThenNewDictation",
                                                     [](auto& c, auto&) {
                                                         c.showError(OverlayError::generic("e"), 3.0);
                                                         c.startRecording();
                                                     },
                                                     0, Kind::Listening},
                                           TimerCase{"EarlierErrorTimerSparesANewerError",
                                                     [](auto& c, auto&) {
                                                         c.showError(OverlayError::generic("e"), 3.0);
                                                         c.showError(OverlayError::generic("f"),
                                                                     std::nullopt);
                                                     },
                                                     0, Kind::Error},
                                           TimerCase{"ResultTimerAfterTheBubbleCameBack",
                                                     [](auto& c, auto&) {
                                                         c.showResult("x", 5.0);
                                                         c.model().setState(OverlayState::bubble());
                                                     },
                                                     0, Kind::Bubble}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingStateControllerTest, UnusableDurationsStartNoTimer)
{
    m_controller.showResult("x", std::nullopt);
    m_controller.showResult("x", -1.0);
    m_controller.showError(OverlayError::generic("e"), std::numeric_limits<double>::quiet_NaN());
    m_controller.showError(OverlayError::generic("e"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(m_timers.pending().empty());
}

TEST_F(RecordingStateControllerTest, TimersDoNothingOnceTheControllerIsGone)
{
    ManualScheduler timers;
    auto controller = std::make_unique<RecordingStateController>(m_clipboard, timers.scheduler());
    controller->showResult("x", 1.0);
    controller.reset();
    timers.fire(0);
    SUCCEED();
}

TEST_F(RecordingStateControllerTest, ShowResultSetsTheOptionsAndDismissClearsThem)
{
    bool opened = false;
    m_controller.showResult("text", std::nullopt, true, QStringLiteral("doc.text"), std::nullopt,
                            [&opened] { opened = true; });
    EXPECT_EQ(model().openResultTitle, QStringLiteral("Открыть"));
    EXPECT_EQ(model().resultIcon, QStringLiteral("doc.text"));
    EXPECT_TRUE(model().disableAutoClose);
    ASSERT_TRUE(model().onOpenResult);
    model().onOpenResult();
    EXPECT_TRUE(opened);
    EXPECT_EQ(state(), OverlayState::result("text"));

    model().openResultTitle = "Показать";
    model().setAppStyleDisabled(true);
    m_controller.dismiss();
    EXPECT_EQ(model().openResultTitle, QStringLiteral("Показать"));
    EXPECT_FALSE(model().resultIcon || model().onOpenResult || model().disableAutoClose ||
                 model().appStyleDisabled());
    EXPECT_EQ(state(), OverlayState::hidden());
}

TEST_F(RecordingStateControllerTest, ShowResultWritesItsOptionsBeforeTheState)
{
    QObject context;
    std::optional<QString> iconWhenShown;
    QObject::connect(&model(), &RecordingOverlayModel::stateChanged, &context,
                     [&](const OverlayState&) { iconWhenShown = model().resultIcon; });
    m_controller.showResult("text", std::nullopt, false, QStringLiteral("doc.text"));
    EXPECT_EQ(iconWhenShown, QStringLiteral("doc.text"));
}

TEST_F(RecordingStateControllerTest, CopyPutsOnlyAResultOnTheClipboardAndAlwaysHides)
{
    m_controller.showResult("Привет", std::nullopt);
    model().copyResult();
    EXPECT_EQ(m_clipboard.history(), QStringList{"Привет"});
    EXPECT_EQ(state(), OverlayState::hidden());

    m_controller.showError(OverlayError::generic("e"), std::nullopt);
    model().copyResult();
    EXPECT_EQ(m_clipboard.history(), QStringList{"Привет"});
    EXPECT_EQ(state(), OverlayState::hidden());
}

TEST_F(RecordingStateControllerTest, ErrorButtonsReachTheHandlerThenHide)
{
    QList<OverlayErrorAction> handled;
    const QMetaObject::Connection handler =
        QObject::connect(&m_controller, &RecordingStateController::errorActionChosen, &m_controller,
                         [&handled](const OverlayErrorAction& action) { handled << action; });
    m_controller.showError(OverlayError::microphonePermission(), std::nullopt);
    model().chooseErrorAction(OverlayErrorAction::openAppSettings());
    EXPECT_EQ(handled, QList<OverlayErrorAction>{OverlayErrorAction::openAppSettings()});
    EXPECT_EQ(state(), OverlayState::hidden());

    m_controller.showError(OverlayError::generic("e"), std::nullopt);
    QObject::disconnect(handler);
    model().chooseErrorAction(OverlayErrorAction::retry());
    EXPECT_EQ(state(), OverlayState::hidden());

    m_controller.showResult("r", std::nullopt);
    model().closeResult();
    EXPECT_EQ(state(), OverlayState::hidden());
}

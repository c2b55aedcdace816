/*
 * Checks how RecordingOverlayModel announces writes, which focused application it keeps and how it
 * mirrors a VoiceLayerModel, then the value types it carries: applications, states and errors. The
 * fixture's model has a style lookup that accepts ids starting with "styled."; tests that need a
 * bare model make their own. Recorder turns signals into an ordered list of strings, so a test can
 * compare the order of the will-change notice and the field's own signal as well as their number.
 * Recorders and signal spies are created after the preparing writes, which keeps those out of the
 * log.
 */
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Models/Indicator/IndicatorStyle.h"

#include "Core/Base/Observe.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include <memory>

namespace {

// The optional is dereferenced unchecked, so the id must not be empty: OverlayApp::from gives
// nothing for an empty id. An omitted name falls back to the id.
OverlayApp app(const QString& id, const QString& name = {})
{
    return *OverlayApp::from(id, name, QIcon());
}

// Records every notification of the model as "will" or the field's name, in order.
class Recorder
{
public:
    // The connections hang on m_context, a member, so they end with the recorder and no lambda
    // runs on a destroyed one. A field without a connection here would show up in the log as its
    // bare "will".
    explicit Recorder(RecordingOverlayModel& model)
    {
        QObject::connect(&model, &RecordingOverlayModel::aboutToChange, &m_context,
                         [this] { m_log << "will"; });
        QObject::connect(&model, &RecordingOverlayModel::appStyleDisabledChanged, &m_context,
                         [this](bool value) { m_log << QStringLiteral("appStyleDisabled=%1").arg(value); });
        QObject::connect(&model, &RecordingOverlayModel::focusedAppChanged, &m_context,
                         [this](const std::optional<OverlayApp>& value) {
                             m_log << QStringLiteral("focusedApp=%1").arg(value ? value->name : "none");
                         });
        QObject::connect(&model, &RecordingOverlayModel::stateChanged, &m_context,
                         [this](const OverlayState& value) {
                             // Only the discriminant is logged, so two states of one kind with
                             // different payloads look alike; hidden gives "state=-1".
                             m_log << QStringLiteral("state=%1").arg(value.discriminant());
                         });
    }

    QStringList log() const { return m_log; }

private:
    QObject m_context;
    QStringList m_log;
};

class RecordingOverlayModelTest : public ::testing::Test
{
protected:
    RecordingOverlayModelTest()
    {
        // Stands in for the user's styles: "styled.a" has one and can be stored, "plain.b" has
        // none and is dropped.
        m_model.setStyleLookup([](const QString& id) { return id.startsWith("styled."); });
    }

    RecordingOverlayModel m_model;
};

} // namespace

TEST_F(RecordingOverlayModelTest, StartsHiddenWithEverythingEmpty)
{
    // A model of its own, because the fixture's already has a lookup set.
    RecordingOverlayModel model;
    EXPECT_EQ(model.state(), OverlayState::hidden());
    EXPECT_FALSE(model.isClickActivated() || model.isSessionReady() || model.meetingMode() ||
                 model.isScreenRecording() || model.appStyleDisabled() || model.isAgentActive() ||
                 model.agentHearing() || model.agentPickerOpen() || model.agentMuted() ||
                 model.agentWorking() || model.disableAutoClose);
    EXPECT_EQ(model.micAmplitude(), 0.0f);
    EXPECT_TRUE(model.lastTranscriptText().isEmpty());
    EXPECT_EQ(model.openResultTitle, QStringLiteral("Открыть"));
    EXPECT_FALSE(model.detectedCommand() || model.focusedApp() || model.agentLaunching() ||
                 model.agentName() || model.agentBrainID() || model.meetingStartedAt() || model.resultIcon);
    EXPECT_FALSE(model.onBubbleActivate || model.onStopRecording || model.onOpenResult);
}

TEST_F(RecordingOverlayModelTest, EveryWriteNotifiesEvenWithAnEqualValue)
{
    // The model is hidden from the start, so both writes repeat the value, and each still gives
    // its full pair of notices: setState does not compare.
    Recorder recorder(m_model);
    m_model.setState(OverlayState::hidden());
    m_model.setState(OverlayState::hidden());
    EXPECT_EQ(recorder.log(), (QStringList{"will", "state=-1", "will", "state=-1"}));
}

TEST_F(RecordingOverlayModelTest, ObservingDeliversTheCurrentValueFirst)
{
    m_model.setState(OverlayState::transcribing("abc"));
    // Declared before the context, so it is destroyed after it, and the handler's connection is
    // gone before the list it writes to.
    QList<OverlayState> seen;
    QObject context;
    observe(&m_model, &RecordingOverlayModel::state, &RecordingOverlayModel::stateChanged, &context,
            [&seen](const OverlayState& state) { seen << state; });
    m_model.setState(OverlayState::done());
    EXPECT_EQ(seen, (QList<OverlayState>{OverlayState::transcribing("abc"), OverlayState::done()}));
}

// While the companion is on the capsule shows its state, read from the companion's own model:
// whether it is on, hears, is muted or has an agent at work, and its level. The companion's model
// announces repeated values too; the overlay model passes on only a change, the will-change
// notice first.
TEST_F(RecordingOverlayModelTest, TheCompanionsStateComesFromItsModelAndOnlyAChangeIsAnnounced)
{
    // Held by pointer so that the test can destroy the companion's model while the overlay model
    // is still attached to it.
    auto voice = std::make_unique<VoiceLayerModel>();
    // Dictation's own level. It is kept apart from the companion's and has to come back unchanged
    // at the end.
    m_model.setMicAmplitude(0.3f);
    m_model.setVoiceLayer(voice.get());
    QSignalSpy will(&m_model, &RecordingOverlayModel::aboutToChange);
    QSignalSpy active(&m_model, &RecordingOverlayModel::isAgentActiveChanged);
    QSignalSpy hearing(&m_model, &RecordingOverlayModel::agentHearingChanged);
    QSignalSpy muted(&m_model, &RecordingOverlayModel::agentMutedChanged);
    QSignalSpy levels(&m_model, &RecordingOverlayModel::micAmplitudeChanged);

    // Written while the phase is off: the companion's model holds both values, but the overlay
    // model masks them and announces nothing.
    voice->setHearing(true);
    voice->setLevel(0.9f);
    EXPECT_FALSE(m_model.isAgentActive());
    EXPECT_FALSE(m_model.agentHearing()) << "the companion hears nothing while it is off";
    EXPECT_FLOAT_EQ(m_model.micAmplitude(), 0.3f) << "dictation owns the level while the companion is off";
    EXPECT_TRUE(will.isEmpty());

    // Turning on uncovers what was written before: active and hearing become true and the level
    // goes from 0.3 to 0.9, three changes in one step.
    voice->setPhase(VoiceLayerPhase::listening);
    EXPECT_TRUE(m_model.isAgentActive());
    EXPECT_TRUE(m_model.agentHearing());
    EXPECT_FLOAT_EQ(m_model.micAmplitude(), 0.9f);
    // From listening to speaking the companion stays on, so active is not announced again, and the
    // repeated 0.9 is swallowed. Only 0.5 is a change, which makes two level signals in all.
    voice->setPhase(VoiceLayerPhase::speaking);
    voice->setLevel(0.9f);
    voice->setLevel(0.5f);
    EXPECT_EQ(active.size(), 1);
    EXPECT_EQ(hearing.size(), 1);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_FLOAT_EQ(levels.at(1).first().toFloat(), 0.5f);

    voice->setMuted(true);
    voice->setMuted(true);
    EXPECT_TRUE(m_model.agentMuted());
    EXPECT_EQ(muted.size(), 1);
    voice->setAgentWorking(true);
    EXPECT_TRUE(m_model.agentWorking());
    // One will-change notice for each change: 1 active, 1 hearing, 1 muted and 2 levels make 5,
    // and the added 1 is agentWorking, which has no spy here.
    EXPECT_EQ(will.size(), active.size() + hearing.size() + muted.size() + levels.size() + 1);

    // The companion's level is still 0.5 and it still hears, but off masks both again and
    // dictation's 0.3 shows.
    voice->setPhase(VoiceLayerPhase::off);
    EXPECT_FALSE(m_model.isAgentActive());
    EXPECT_FALSE(m_model.agentHearing());
    EXPECT_FLOAT_EQ(m_model.micAmplitude(), 0.3f);
    // A companion that goes takes its state along.
    voice.reset();
    // Nobody detached the companion's model first, so the overlay model has to notice its
    // destruction and must not read through the old pointer.
    EXPECT_FALSE(m_model.agentMuted() || m_model.agentWorking());
}

TEST_F(RecordingOverlayModelTest, PlainFieldsNotifyNobody)
{
    // The recorder would log a "will" for any announced write. Since these give none, a reader
    // learns of them only when it next looks, for example on the next state change.
    Recorder recorder(m_model);
    m_model.onOpenResult = [] {};
    m_model.openResultTitle = "Показать";
    m_model.disableAutoClose = true;
    EXPECT_TRUE(recorder.log().isEmpty());
}

// How setFocusedApp treats the style switch and the stored application, from a given start.
struct FocusCase
{
    const char* name;
    // The application focused before the call under test; without a value nothing was focused.
    std::optional<QString> currentID;
    std::optional<QString> newID;
    // The id expected to be kept afterwards: empty when the new application has no style, even
    // though one was passed in.
    std::optional<QString> storedID;
    // Everything the single call under test announces, in order.
    QStringList notifications;
};

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FocusedAppTest : public RecordingOverlayModelTest, public ::testing::WithParamInterface<FocusCase>
{};

TEST_P(FocusedAppTest, KeepsStyledAppsAndResetsTheSwitchOnChange)
{
    const FocusCase& c = GetParam();
    if (c.currentID) {
        m_model.setFocusedApp(app(*c.currentID, "old"));
    }
    // Comes after the first application, because a change of application switches this off again.
    // The recorder follows last, so that only the call below is logged.
    m_model.setAppStyleDisabled(true);
    Recorder recorder(m_model);

    m_model.setFocusedApp(c.newID ? std::optional(app(*c.newID, "new")) : std::nullopt);

    EXPECT_EQ(recorder.log(), c.notifications);
    const auto stored = m_model.focusedApp();
    EXPECT_EQ(stored ? std::optional(stored->bundleID) : std::nullopt, c.storedID);
    if (stored) {
        // Matters for the row with the same id: the record is replaced and takes the new name,
        // although the two applications compare equal.
        EXPECT_EQ(stored->name, QStringLiteral("new"));
    }
}

// The switch is reset only when the stored id changes, and before the application is announced.
// "styled.a" to "styled.c" resets it; "styled.a" again does not; "plain.b" after nothing goes from
// none to none, so the switch stays on. The application itself is announced in every row, changed
// or not.
INSTANTIATE_TEST_SUITE_P(
    Table, FocusedAppTest,
    ::testing::Values(
        FocusCase{"NothingAfterAnApp",
                  "styled.a",
                  std::nullopt,
                  std::nullopt,
                  {"will", "appStyleDisabled=0", "will", "focusedApp=none"}},
        FocusCase{
            "NothingAfterNothing", std::nullopt, std::nullopt, std::nullopt, {"will", "focusedApp=none"}},
        FocusCase{"UnstyledAfterAnApp",
                  "styled.a",
                  "plain.b",
                  std::nullopt,
                  {"will", "appStyleDisabled=0", "will", "focusedApp=none"}},
        FocusCase{"UnstyledAfterNothing", std::nullopt, "plain.b", std::nullopt, {"will", "focusedApp=none"}},
        FocusCase{"SameAppNewName", "styled.a", "styled.a", "styled.a", {"will", "focusedApp=new"}},
        FocusCase{"OtherStyledApp",
                  "styled.a",
                  "styled.c",
                  "styled.c",
                  {"will", "appStyleDisabled=0", "will", "focusedApp=new"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordingOverlayModelLookup, WithoutALookupNoAppIsKept)
{
    // No lookup is set, which counts as no application having a style; the "styled." prefix means
    // something only to the fixture's lookup.
    RecordingOverlayModel model;
    model.setFocusedApp(app("styled.a"));
    EXPECT_FALSE(model.focusedApp());
}

TEST(OverlayAppTest, RecordsNeedAnIdAndFallBackForNameAndIcon)
{
    EXPECT_FALSE(OverlayApp::from({}, "Name", QIcon()));
    const auto unnamed = OverlayApp::from("org.example.Editor", {}, QIcon());
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->name, QStringLiteral("org.example.Editor"));
    // Equality goes by id and ignores the name, so comparing two records does not reveal a rename.
    EXPECT_EQ(app("x", "One"), app("x", "Two"));
    EXPECT_NE(app("x"), app("y"));
}

TEST(OverlayStateTest, EqualityComparesPayloadsAndDiscriminantIgnoresThem)
{
    EXPECT_NE(OverlayState::transcribing("a"), OverlayState::transcribing("b"));
    EXPECT_EQ(OverlayState::transcribing("a").discriminant(), 2);
    EXPECT_EQ(OverlayState::hidden().discriminant(), -1);
    EXPECT_EQ(OverlayState::error(OverlayError::generic("x")),
              OverlayState::error(OverlayError::generic("x")));
    EXPECT_NE(OverlayState::error(OverlayError::generic("x")),
              OverlayState::error(OverlayError::generic("y")));
    // With hidden at -1 and transcribing at 2 from above, this covers the values from -1 to 6. The
    // recorder's log strings are built on these numbers.
    const QList<std::pair<OverlayState, int>> kinds{
        {OverlayState::bubble(), 0},    {OverlayState::listening(), 1}, {OverlayState::processing(), 3},
        {OverlayState::result("r"), 4}, {OverlayState::error({}), 5},   {OverlayState::done(), 6}};
    for (const auto& [state, discriminant] : kinds) {
        EXPECT_EQ(state.discriminant(), discriminant);
    }
}

TEST(OverlayErrorTest, NamedErrors)
{
    // Even without a text the error gets an icon and a tone, so it can be shown; button, action
    // and detail stay unset.
    const OverlayError empty = OverlayError::generic({});
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_EQ(empty.icon, QStringLiteral("exclamationmark"));
    EXPECT_EQ(empty.tone, OverlayError::Tone::Permission);
    EXPECT_FALSE(empty.buttonTitle || empty.action || empty.detail);

    // Unlike generic errors, two connection errors made from different texts are equal, so a new
    // text alone does not make a new error.
    EXPECT_EQ(OverlayError::connection("one"), OverlayError::connection("two"));
    EXPECT_EQ(OverlayError::connection("one").tone, OverlayError::Tone::Network);

    const OverlayError& mic = OverlayError::microphonePermission();
    const OverlayError ax = OverlayError::accessibilityPermission(QStringLiteral("Нужен сеанс X11"));
    EXPECT_EQ(mic, OverlayError::microphonePermission());
    EXPECT_EQ(mic.title, QStringLiteral("Нет доступа к микрофону"));
    EXPECT_EQ(mic.buttonTitle, QStringLiteral("Открыть настройки"));
    EXPECT_EQ(mic.action, OverlayErrorAction::openAppSettings());
    // Both are permission errors, so icon, title and detail have to tell the user which permission
    // is meant.
    EXPECT_NE(mic.icon, ax.icon);
    EXPECT_NE(mic.title, ax.title);
    EXPECT_NE(mic.detail, ax.detail);
}

TEST(IndicatorStyleTest, TonesPickAmberAndRed)
{
    // A connection error therefore shows amber, while a generic one, which has the Permission
    // tone, shows red.
    EXPECT_EQ(IndicatorStyle::tone(OverlayError::Tone::Network), IndicatorStyle::amber);
    EXPECT_EQ(IndicatorStyle::tone(OverlayError::Tone::Permission), IndicatorStyle::red);
}

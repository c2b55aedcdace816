/*
 * Table-driven checks of the logic that decides when a spoken turn is over and what the island
 * shows. TurnDetector is fed recognised text and input levels with explicit times, so no real
 * clock is involved, and check() turns them into a verdict. IslandStatus derives a phase and a
 * text separately from one IslandInput, and each case checks both against the same input. The last
 * test covers the phase captions and the identity of agent notices.
 */
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Services/VoiceLayer/TurnDetector.h"

#include <gtest/gtest.h>

namespace {

using Verdict = TurnDetector::Verdict;

// Two limits with different edges are at work. A turn ends once 900 ms have passed since the last
// speech or voice, with the 900th included; standby needs more than 30000 ms of quiet, so exactly
// 30000 still listens. Only recognised text makes an end of turn possible; a loud level alone
// merely restarts the counts.
TEST(TurnDetectorTest, SilenceEndsATurnOnlyAfterSpeechAndQuietParksIt)
{
    struct Step
    {
        enum class Kind
        {
            text,
            level,
            check
        };
        Kind kind;
        qint64 atMs;
        QString text;
        float level = 0;
        // Read for check steps only; text and level steps leave it at its default.
        Verdict expected = Verdict::keepListening;
    };
    struct Case
    {
        const char* name;
        QList<Step> steps;
    };
    using K = Step::Kind;
    // Worked times: text at 100 ends the turn at 100 + 900 = 1000, and voice at 800 moves that to
    // 1700. Voice at 29000 moves standby to 29000 + 30001 = 59001. A level must exceed 0.08 to
    // count, so 0.08 changes nothing while 0.0801 does. Blank text does not restart the quiet
    // count: standby still comes at 30001, not at 30101.
    const QList<Case> cases = {
        {"0.9 s of silence after speech ends the turn",
         {{K::text, 100, QStringLiteral("привет")},
          {K::check, 999, {}, 0, Verdict::keepListening},
          {K::check, 1000, {}, 0, Verdict::endOfTurn}}},
        {"0.85 s does not",
         {{K::text, 100, QStringLiteral("привет")}, {K::check, 950, {}, 0, Verdict::keepListening}}},
        {"voice after speech postpones the end",
         {{K::text, 100, QStringLiteral("привет")},
          {K::level, 800, {}, 0.2f},
          {K::check, 1000, {}, 0, Verdict::keepListening},
          {K::check, 1700, {}, 0, Verdict::endOfTurn}}},
        {"a level of exactly the threshold is not voice",
         {{K::text, 100, QStringLiteral("да")},
          {K::level, 800, {}, 0.08f},
          {K::check, 1000, {}, 0, Verdict::endOfTurn}}},
        {"loud input without text never ends a turn",
         {{K::level, 100, {}, 0.9f}, {K::check, 5000, {}, 0, Verdict::keepListening}}},
        {"spaces and tabs are not speech",
         {{K::text, 100, QStringLiteral(" \t ")},
          {K::check, 5000, {}, 0, Verdict::keepListening},
          {K::check, 30001, {}, 0, Verdict::standby}}},
        {"a line break is speech",
         {{K::text, 100, QStringLiteral("\n")}, {K::check, 1000, {}, 0, Verdict::endOfTurn}}},
        {"30 s of quiet keeps listening, a moment more parks",
         {{K::check, 30000, {}, 0, Verdict::keepListening}, {K::check, 30001, {}, 0, Verdict::standby}}},
        {"voice at second 29 restarts the count",
         {{K::level, 29000, {}, 0.0801f},
          {K::check, 30001, {}, 0, Verdict::keepListening},
          {K::check, 59001, {}, 0, Verdict::standby}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own detector started at time 0, so the times in the table are also
        // the time elapsed.
        TurnDetector detector;
        detector.begin(0);
        for (const auto& step : c.steps) {
            if (step.kind == K::text)
                detector.transcript(step.text, step.atMs);
            else if (step.kind == K::level)
                detector.level(step.level, step.atMs);
            else
                EXPECT_EQ(detector.check(step.atMs), step.expected) << "at " << step.atMs;
        }
        // The moment named for the next verdict is the first one check() gives it at, so a caller
        // that looks only then misses nothing.
        const qint64 next = detector.nextVerdictAt();
        // This asks about a moment that can lie before the last check of the case, so check() must
        // not latch a verdict it has already given. In the first case next is 1000: 999 keeps
        // listening although 1000 was asked before.
        EXPECT_EQ(detector.check(next - 1), Verdict::keepListening) << "at " << next - 1;
        EXPECT_NE(detector.check(next), Verdict::keepListening) << "at " << next;
    }
}

TEST(IslandStatusTest, PhasesAndTextsFollowTheCompanionsState)
{
    struct Case
    {
        const char* name;
        IslandInput input;
        IslandPhase phase;
        QString text;
    };
    // Starts from a default input and lets the case change only the fields it is about, so
    // whatever a case does not name keeps its default.
    const auto with = [](VoiceLayerPhase phase, auto change) {
        IslandInput input;
        input.phase = phase;
        change(input);
        return input;
    };
    const auto none = [](IslandInput&) {};
    // Taken together the cases fix an order of precedence: hearing wins over a working agent, a
    // working agent over muting, and muting over both a missing microphone and running tasks. An
    // agent name alters the wording, for instance "Kes думает…" instead of "Думаю…", while the
    // phase stays the same.
    const QList<Case> cases = {
        {"off", with(VoiceLayerPhase::off, none), IslandPhase::idle,
         QStringLiteral("Говорите — отвечу про это окно")},
        {"connecting", with(VoiceLayerPhase::connecting, none), IslandPhase::idle,
         QStringLiteral("Говорите — отвечу про это окно")},
        {"hearing wins over a working agent",
         with(VoiceLayerPhase::listening,
              [](IslandInput& i) {
                  i.hearing = true;
                  i.agentWorking = true;
                  i.partial = QStringLiteral("открой");
              }),
         IslandPhase::listening, QStringLiteral("открой")},
        {"hearing, nothing recognised yet",
         with(VoiceLayerPhase::listening, [](IslandInput& i) { i.hearing = true; }), IslandPhase::listening,
         QStringLiteral("Слушаю…")},
        {"listening while the agent works, muted",
         with(VoiceLayerPhase::listening,
              [](IslandInput& i) {
                  // Muting does not hide the agent's work here: the phase is thinking and the text
                  // names the agent, not the microphone.
                  i.agentWorking = true;
                  i.muted = true;
                  i.agentName = QStringLiteral("Claude");
              }),
         IslandPhase::thinking, QStringLiteral("Claude работает")},
        {"your turn without words",
         with(VoiceLayerPhase::listening, [](IslandInput& i) { i.yourTurn = true; }), IslandPhase::yourTurn,
         QStringLiteral("Ваш ход")},
        {"your turn after speaking",
         with(VoiceLayerPhase::listening,
              [](IslandInput& i) {
                  // Text already spoken replaces the default "Ваш ход", while the phase remains
                  // yourTurn.
                  i.yourTurn = true;
                  i.spokenText = QStringLiteral("Готово");
              }),
         IslandPhase::yourTurn, QStringLiteral("Готово")},
        {"sending", with(VoiceLayerPhase::thinking, [](IslandInput& i) { i.sendingToAgent = true; }),
         IslandPhase::sending, QStringLiteral("Отправляю в терминал…")},
        {"thinking with an agent",
         with(VoiceLayerPhase::thinking, [](IslandInput& i) { i.agentName = QStringLiteral("Kes"); }),
         IslandPhase::thinking, QStringLiteral("Kes думает…")},
        {"thinking", with(VoiceLayerPhase::thinking, none), IslandPhase::thinking, QStringLiteral("Думаю…")},
        {"speaking nothing", with(VoiceLayerPhase::speaking, none), IslandPhase::speaking, QString()},
        {"standby, agent working",
         with(VoiceLayerPhase::standby, [](IslandInput& i) { i.agentWorking = true; }), IslandPhase::thinking,
         QStringLiteral("Думаю…")},
        {"standby, a session working",
         with(VoiceLayerPhase::standby, [](IslandInput& i) { i.newestSessionWorking = true; }),
         IslandPhase::waiting, QStringLiteral("Жду агента…")},
        {"standby", with(VoiceLayerPhase::standby, none), IslandPhase::idle,
         QStringLiteral("Жду — просто заговорите или нажмите")},
        {"standby without a microphone to hear the voice",
         with(VoiceLayerPhase::standby, [](IslandInput& i) { i.wakeUnavailable = true; }), IslandPhase::idle,
         QStringLiteral("Микрофон не включился — проверьте его и нажмите, чтобы начать снова")},
        {"muted beats a missing microphone",
         with(VoiceLayerPhase::standby,
              [](IslandInput& i) {
                  // Both flags are set on purpose, since either alone has a text of its own; the
                  // muted one must be chosen.
                  i.wakeUnavailable = true;
                  i.muted = true;
              }),
         IslandPhase::idle, QStringLiteral("Микрофон выключен — включите, чтобы говорить")},
        {"muted beats tasks",
         with(VoiceLayerPhase::standby,
              [](IslandInput& i) {
                  i.muted = true;
                  i.runningTasks = 3;
              }),
         IslandPhase::idle, QStringLiteral("Микрофон выключен — включите, чтобы говорить")},
        {"tasks", with(VoiceLayerPhase::standby, [](IslandInput& i) { i.runningTasks = 3; }),
         IslandPhase::idle, QStringLiteral("Задач в работе: 3 — можно говорить")},
        {"a local agent",
         with(VoiceLayerPhase::listening, [](IslandInput& i) { i.agentName = QStringLiteral("Claude"); }),
         IslandPhase::idle, QStringLiteral("Говорите — передам Claude")},
        {"a focused session",
         with(VoiceLayerPhase::listening,
              [](IslandInput& i) { i.focusedProject = QStringLiteral("kestro"); }),
         IslandPhase::idle, QStringLiteral("Говорите — передам агенту в «kestro»")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IslandStatus::phase(c.input), c.phase);
        EXPECT_EQ(IslandStatus::text(c.input), c.text);
    }
}

TEST(VoiceLayerPhaseTest, CaptionsNameExactlyOnePhase)
{
    // The round trip also proves that the captions differ: if two phases shared one, fromCaption()
    // could return only one of them and the other would fail. The phases are listed by hand, so a
    // new one is covered only once it is added here.
    for (const auto phase : {VoiceLayerPhase::off, VoiceLayerPhase::connecting, VoiceLayerPhase::listening,
                             VoiceLayerPhase::thinking, VoiceLayerPhase::speaking, VoiceLayerPhase::standby})
        EXPECT_EQ(VoiceLayerPhases::fromCaption(VoiceLayerPhases::caption(phase)), phase);
    // Matching is case-sensitive: a capital first letter already gives no phase.
    EXPECT_EQ(VoiceLayerPhases::fromCaption(QStringLiteral("слушаю")), VoiceLayerPhase::listening);
    EXPECT_EQ(VoiceLayerPhases::fromCaption(QStringLiteral("Слушаю")), std::nullopt);
    const AgentTurnRef turn{std::nullopt, QStringLiteral("kestro")};
    // Two notices made from equal arguments still compare unequal, so repeating a message counts
    // as a new notice.
    EXPECT_NE(AgentNotice::make(turn, QStringLiteral("x")), AgentNotice::make(turn, QStringLiteral("x")));
    EXPECT_EQ(AgentNotice::make(turn, QStringLiteral("x")).title, QStringLiteral("агент закончил"));
}

} // namespace

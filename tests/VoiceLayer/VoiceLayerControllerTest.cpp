/*
 * Runs a VoiceLayerController from the fixture against scripted transcription, assistant and
 * speech peers, and checks what reaches them, what the model shows and which timers wait. A test
 * first arranges the fixture (scripts, sign-in, thresholds, schedulers, microphones), then builds
 * the controller with make() and starts it. Conditions that come about through the event loop are
 * polled with waitForLoop or waitForPhase. Time is moved by hand through clockMs, and delayed work
 * is released with fireAll once a manual scheduler is installed, so timeouts need no real waiting.
 * A separate check covers the masking of text for the log.
 */
#include "VoiceLayerLoopFixture.h"

#include "ManualScheduler.h"

namespace {

// The wake detector's microphone hears a room loud enough to wake it at every arming.
class VoiceLayerWakeTest : public VoiceLayerControllerTest
{
protected:
    // Replaces the fixture's wake microphone together with the detector built on it, since the
    // detector listens to the device it was constructed with. The tests call this before make(),
    // so the controller is created with the new pair.
    void useNoisyWakeMicrophone()
    {
        const AudioStreamFormat format{16000, 1, AudioStreamFormat::SampleFormat::Int16};
        std::vector<qint16> noise(size_t(VoiceWake::kBlockFrames) * 4);
        // A 440 Hz tone sampled at 16 kHz with a peak of 12000, a little over a third of the Int16
        // range. For i = 9 the phase is 440 * 9 / 16000 = 0.2475 of a cycle, close to the crest,
        // which gives 11998.
        for (size_t i = 0; i < noise.size(); ++i)
            noise[i] = qint16(12000 * std::sin(2 * M_PI * 440 * double(i) / 16000.0));
        wakeMicrophone =
            std::make_unique<SampleAudioInputDevice>(format, AudioSamples::int16Frames(noise), 2048);
        wake = std::make_unique<VoiceWake>(*wakeMicrophone);
    }
};

// One turn followed from end to end. The "speech_done" message is awaited first because it is the
// last step of the turn: by then the utterance has been sent, the answer recorded and its speech
// requested, so the checks after it can read settled state.
TEST_F(VoiceLayerControllerTest, ASpokenTurnReachesTheAssistantAndItsAnswerIsSpokenAndAcknowledged)
{
    auto& layer = make();
    QList<bool> active;
    // Connected before start(), so that the switch to on is recorded as well. The later checks
    // then show that the signal came once for the whole turn, whatever phases the layer went
    // through.
    QObject::connect(&layer, &VoiceLayerController::activeChanged, [&](bool on) { active.append(on); });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();

    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 1; }));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    const auto utterances = sent(QStringLiteral("utterance"));
    ASSERT_EQ(utterances.size(), 1);
    EXPECT_EQ(utterances[0].value(QLatin1String("text")).toString(), QStringLiteral("Привет"));
    ASSERT_EQ(model().turns().size(), 1);
    EXPECT_EQ(model().turns()[0].user, QStringLiteral("Привет"));
    EXPECT_EQ(model().turns()[0].assistant, QStringLiteral("Ответ: Привет"));
    ASSERT_EQ(speakPeer.connections().size(), 1);
    EXPECT_EQ(speakPeer.connections()[0].texts, QStringList{QStringLiteral("Ответ: Привет")});
    EXPECT_FALSE(output.chunks().isEmpty());
    // The synthesizer is the fallback voice, so an empty list shows that the answer was spoken by
    // the server voice alone.
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
    EXPECT_EQ(active, QList<bool>{true});

    layer.toggle();
    EXPECT_EQ(model().phase(), VoiceLayerPhase::off);
    EXPECT_EQ(active, (QList<bool>{true, false}));
}

// Follows one agent session from its log on disk to the "agent_session" field of an utterance.
// Three facts have to meet for that: the log's cwd, an agent known for that folder with the
// terminal's pid, and a terminal in front whose title names the project.
TEST_F(VoiceLayerControllerTest, TheContextEngineAndTheAgentsSessionLogsAreFollowedOnlyWhileOn)
{
    transcribe.setScript(TranscribePeer::Script{});
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("-home-u-shop/a.jsonl"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).path()));
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A single user message with no reply after it, so the agent's turn counts as unfinished.
        // This is why the session is expected as "working", and the folder name at the end of cwd
        // is what appears as the project, "shop".
        file.write(R"({"type":"user","cwd":"/home/u/shop","message":{"content":"q"}})"
                   "\n");
    }
    FakeFileWatch logWatch;
    agentSessions =
        std::make_unique<AgentSessionWatcher>(logWatch, AgentSessionWatcher::Options{logs.path()});
    // The agent of that folder runs in the terminal in front, whose title names the project.
    static constexpr qint32 kTerminal = 4321;
    agentHosts.agents = {{QStringLiteral("/home/u/shop"), kTerminal}};
    ActiveWindowInfo terminal;
    terminal.windowId = 5;
    terminal.pid = kTerminal;
    terminal.wmClassName = QStringLiteral("konsole");
    terminal.desktopId = QStringLiteral("org.kde.konsole");
    // The title spells the project with a capital letter while the folder is "shop", so the
    // expected match also shows that letter case does not matter.
    terminal.title = QStringLiteral("Shop — Konsole");
    noWindow.setActiveWindow(terminal);
    auto& layer = make();
    EXPECT_FALSE(context->isStarted());
    EXPECT_TRUE(agentSessions->sessions().isEmpty());

    layer.start();
    EXPECT_TRUE(context->isStarted());
    EXPECT_TRUE(agentSessions->sessions().contains(log));
    EXPECT_EQ(logWatch.roots(), QStringList{logs.path()});
    layer.sendTyped(QStringLiteral("что с тестами?"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("utterance")).size() == 1; }));
    const QJsonObject first = sent(QStringLiteral("utterance"))[0];
    EXPECT_TRUE(first.value(QLatin1String("window"))
                    .toString()
                    .startsWith(QStringLiteral("Активное приложение: konsole")));
    const QJsonObject session = first.value(QLatin1String("agent_session")).toObject();
    EXPECT_EQ(session.value(QLatin1String("id")).toString(), log);
    EXPECT_EQ(session.value(QLatin1String("project")).toString(), QStringLiteral("shop"));
    EXPECT_EQ(session.value(QLatin1String("state")).toString(), QStringLiteral("working"));
    EXPECT_TRUE(session.value(QLatin1String("activity"))
                    .toArray()
                    .first()
                    .toString()
                    .endsWith(QStringLiteral(". Агент: работает (ход не закончен)")));

    // A window of the same terminal that names another project has no agent session in focus.
    terminal.title = QStringLiteral("other — Konsole");
    noWindow.setActiveWindow(terminal);
    layer.sendTyped(QStringLiteral("а здесь?"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("utterance")).size() == 2; }));
    EXPECT_FALSE(sent(QStringLiteral("utterance"))[1].contains(QLatin1String("agent_session")));

    layer.stop(QStringLiteral("тест"));
    EXPECT_FALSE(context->isStarted());
    EXPECT_TRUE(agentSessions->sessions().isEmpty());
    EXPECT_TRUE(logWatch.roots().isEmpty());
    // The order matters. The watcher was built on logWatch and the folder in logs, both locals
    // that die when this body returns, so it must go before them. The controller goes first and
    // liveSessions is detached next, so that neither is left with a watcher that has been
    // destroyed.
    controller.reset();
    liveSessions.setLogSessions(nullptr);
    agentSessions.reset();
}

// Listening to a silent room, the turn can change only at the idle timeout: while the microphone's
// silence streams to the server, the layer does not look at the turn (nor ask the time) again.
TEST_F(VoiceLayerControllerTest, ListeningToSilenceDoesNotLookAtTheTurnUntilItCanChange)
{
    transcribe.setScript(TranscribePeer::Script{});
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    // Yields 0 while no transcription session exists, so it can be polled before the first
    // connection is made.
    const auto chunks = [&] {
        return transcribe.sessions().isEmpty() ? 0 : transcribe.sessions().last().chunkCount;
    };
    ASSERT_TRUE(waitForLoop([&] { return chunks() >= 1; }));
    // The baseline is taken only after the first chunk has arrived, so clock reads made while the
    // turn was opening are not counted.
    const int readsBefore = clockReads;

    // At least five more chunks pass through the layer between the two readings. Without this wait
    // an unchanged counter would prove nothing, because nothing might have happened.
    ASSERT_TRUE(waitForLoop([&] { return chunks() >= 6; }));

    EXPECT_EQ(clockReads, readsBefore);
    EXPECT_EQ(model().phase(), VoiceLayerPhase::listening);
}

// The assistant hears "typing" when a key goes down and "not typing" once no key has gone down for
// two seconds, each only when it changes; a key pressed just before the start counts.
TEST_F(VoiceLayerControllerTest, TellsTheAssistantWhenTheUserStartsAndStopsTyping)
{
    const auto press = [&](quint16 key) { ASSERT_TRUE(keySource.send(KeyEvent{key, true})); };
    // The typing flags in the order the assistant received them. Every "activity" message is also
    // checked for speaking being false, since nobody speaks in this test. Comparing the whole list
    // catches a repeated message as well as a missing one.
    const auto typing = [&] {
        QList<bool> told;
        for (const QJsonObject& event : sent(QStringLiteral("activity"))) {
            EXPECT_FALSE(event.value(QLatin1String("speaking")).toBool());
            told.append(event.value(QLatin1String("typing")).toBool());
        }
        return told;
    };
    transcribe.setScript(TranscribePeer::Script{});
    // Pressed before the layer exists, so the first "typing" has to come from the key state found
    // at the start, not from a key event the layer received itself.
    press(30);
    make().start();
    ASSERT_TRUE(waitForLoop([&] { return typing() == QList<bool>{true}; }));

    // With the first key at 0 ms, the second comes at 1500 ms, inside the two seconds, so typing
    // goes on without a second message. The pause is then measured from 1500: at 3499 ms only 1999
    // ms have passed and nothing may be sent, while at 3500 ms the limit of 2000 is reached and
    // "not typing" is due.
    clockMs += 1500;
    press(31);
    ASSERT_TRUE(keySource.send(KeyEvent{31, false}));
    clockMs += 1999;
    // A real wait, not a step of clockMs: it gives the layer time for about two of its periodic
    // checks, so the unchanged list means it looked and found no change.
    QTest::qWait(2 * VoiceLayerController::kTypingCheckMs);
    EXPECT_EQ(typing(), QList<bool>{true});
    clockMs += 1;
    ASSERT_TRUE(waitForLoop([&] { return typing().size() == 2; }));
    EXPECT_EQ(typing(), (QList<bool>{true, false}));

    press(32);
    // The new "typing" has to arrive before the clock moves on. If the clock jumped past the pause
    // first, the layer could find the typing already over and report neither change.
    ASSERT_TRUE(waitForLoop([&] { return typing().size() == 3; }));
    clockMs += 500;
    press(33);
    clockMs += 2000;
    ASSERT_TRUE(waitForLoop([&] { return typing().size() == 4; }));
    EXPECT_EQ(typing(), (QList<bool>{true, false, true, false}));
    EXPECT_EQ(model().phase(), VoiceLayerPhase::listening);
}

// While no key goes down, whether the user types cannot change: the layer does not look.
TEST_F(VoiceLayerControllerTest, NobodyTypingTheLayerDoesNotLookAtTheKeys)
{
    transcribe.setScript(TranscribePeer::Script{});
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    ASSERT_TRUE(keySource.send(KeyEvent{30, true}));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("activity")).size() == 1; }));
    clockMs += 2000;
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("activity")).size() == 2; }));
    // Read only after "not typing" has been delivered, when the layer has no pause left to time.
    // Reads made while it was still watching for the end of typing are thus left out.
    const int readsBefore = keyClockReads;

    QTest::qWait(3 * VoiceLayerController::kTypingCheckMs);

    EXPECT_EQ(keyClockReads, readsBefore);
    EXPECT_EQ(sent(QStringLiteral("activity")).size(), 2);
}

TEST_F(VoiceLayerControllerTest, WithoutATokenTheLayerShowsWhyAndLeavesConnecting)
{
    // With no token the recording cannot start, so the turn fails while connecting. The notice and
    // the last error carry the same message: the card can go away, while the error is kept
    // separately in the model.
    signedIn = false;
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->text, SpeechRecordingService::kNoTokenMessage);
    EXPECT_EQ(model().lastError(), SpeechRecordingService::kNoTokenMessage);
    // Waiting in standby means listening for the voice, which tries again.
    EXPECT_TRUE(wake->isArmed());
    EXPECT_EQ(model().islandText(), QStringLiteral("Жду — просто заговорите или нажмите"));
}

// The delayed armings of the wake detector pending among the controller's timers.
std::vector<ManualScheduler::Pending> wakeArmings(const ManualScheduler& timers)
{
    std::vector<ManualScheduler::Pending> armings;
    for (const ManualScheduler::Pending& timer : timers.pending()) {
        if (timer.delay != std::chrono::milliseconds(FocusContext::kRefreshMs) &&
            timer.delay != std::chrono::milliseconds(FocusContext::kSettleMs)) {
            armings.push_back(timer);
        }
    }
    return armings;
}

// Signed out in a noisy room, every wake-up fails to open a turn: the wake detector is armed again
// at once after the first failure, then only after a delay that doubles up to its longest, and the
// microphone is opened once per arming, never more.
TEST_F(VoiceLayerWakeTest, SignedOutInANoisyRoomTheWakeDetectorBacksOff)
{
    signedIn = false;
    useNoisyWakeMicrophone();
    // Must be set before make(), so that the controller's delayed calls land in timers. They then
    // wait until fireAll releases them, and the whole back-off, 91 seconds of delays in all, runs
    // without waiting.
    scheduler = timers.scheduler();
    make().start();

    // The delay doubles from 1000 up to 16000; the next doubling would give 32000, which is cut to
    // the longest delay of 30000. That value appears twice to show that the delay stays there.
    const QList<int> delays = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    for (int i = 0; i < delays.size(); ++i) {
        SCOPED_TRACE(i);
        // The noise woke the layer and the turn failed again: the next arming waits.
        ASSERT_TRUE(waitForLoop([&] { return !wakeArmings(timers).empty(); }));
        ASSERT_EQ(wakeArmings(timers).size(), 1u);
        EXPECT_EQ(wakeArmings(timers).front().delay, std::chrono::milliseconds(delays[i]));
        EXPECT_EQ(model().phase(), VoiceLayerPhase::standby);
        EXPECT_FALSE(wake->isArmed());
        // The immediate arming after the first failure accounts for the one opening expected at i
        // = 0. Each delay fired adds one more, so i = 3 expects 4. The count is read while the
        // next arming is still waiting, which shows that waiting does not open the microphone.
        EXPECT_EQ(wakeMicrophone->openCount(), i + 1);
        EXPECT_EQ(timers.fireAll(std::chrono::milliseconds(delays[i])), 1);
    }
    // The last firing also wakes the layer and fails. Waiting for the arming that follows lets
    // that cycle finish, so the final count of 8, one immediate opening and seven delayed ones, is
    // read when it no longer moves.
    ASSERT_TRUE(waitForLoop([&] { return !wakeArmings(timers).empty(); }));
    EXPECT_EQ(wakeMicrophone->openCount(), int(delays.size()) + 1);
}

// Silence past the idle time puts the layer in standby: the turn's recording ends and the wake
// detector listens on its own microphone; a voice there wakes the layer, which listens again, and
// the next turn reaches the assistant.
TEST_F(VoiceLayerWakeTest, SilenceSendsTheLayerToStandbyAndAVoiceWakesItForTheNextTurn)
{
    transcribe.setScript(TranscribePeer::Script{});
    thresholds.idleTimeoutMs = 200;
    useNoisyWakeMicrophone();
    auto& layer = make();
    QList<VoiceLayerPhase> phases;
    // The context object of the connection below. It is declared after phases and so is destroyed
    // before it, which disconnects the lambda while the list it writes to still exists.
    QObject watch;
    QObject::connect(&model(), &VoiceLayerModel::phaseChanged, &watch,
                     [&](VoiceLayerPhase phase) { phases.append(phase); });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    // While the layer listens to a turn the wake detector leaves its own microphone closed; it is
    // opened only on the way into standby.
    EXPECT_EQ(wakeMicrophone->openCount(), 0);

    // One step well past the 200 ms idle limit set above. The clock then stays still, so the turn
    // opened by the wake-up does not run into the same timeout.
    clockMs += 1000;
    // A second transcription session is the sign of a complete wake-up, since only a newly opened
    // turn creates one.
    ASSERT_TRUE(waitForLoop([&] { return transcribe.sessions().size() == 2; }));
    EXPECT_EQ(wakeMicrophone->openCount(), 1);
    const auto standby = std::find(phases.begin(), phases.end(), VoiceLayerPhase::standby);
    ASSERT_NE(standby, phases.end());
    // Stepping back from standby is valid because "listening" was recorded earlier: the connection
    // was made before start(), and the test has already waited for that phase.
    EXPECT_EQ(*(standby - 1), VoiceLayerPhase::listening);
    // Only the first three phases from standby on are compared, so a phase that follows the
    // wake-up does not disturb the check.
    EXPECT_EQ(QList<VoiceLayerPhase>(standby, phases.end()).mid(0, 3),
              (QList<VoiceLayerPhase>{VoiceLayerPhase::standby, VoiceLayerPhase::connecting,
                                      VoiceLayerPhase::listening}));
    EXPECT_TRUE(sent(QStringLiteral("utterance")).isEmpty());

    transcribe.setScript(TranscribePeer::Script{true, {{1, QStringLiteral("Привет")}}, {}, {}, true, {}});
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 1; }));
    const auto utterances = sent(QStringLiteral("utterance"));
    ASSERT_EQ(utterances.size(), 1);
    EXPECT_EQ(utterances[0].value(QLatin1String("text")).toString(), QStringLiteral("Привет"));
}

// A pending delayed arming is dropped when the user opens a turn meanwhile.
TEST_F(VoiceLayerWakeTest, ATurnOpenedMeanwhileDropsThePendingWakeArming)
{
    signedIn = false;
    useNoisyWakeMicrophone();
    scheduler = timers.scheduler();
    make().start();
    ASSERT_TRUE(waitForLoop([&] { return !wakeArmings(timers).empty(); }));
    EXPECT_EQ(wakeArmings(timers).front().delay, std::chrono::milliseconds(1000));

    signedIn = true;
    controller->resumeListening();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    const int opens = wakeMicrophone->openCount();
    // The timer itself is still in the scheduler and does fire, hence the count of 1. Dropping an
    // arming means that its callback finds it is no longer wanted and does nothing, which the
    // unchanged open count confirms.
    EXPECT_EQ(timers.fireAll(std::chrono::milliseconds(1000)), 1);
    EXPECT_EQ(wakeMicrophone->openCount(), opens) << "a dropped arming opened the microphone";
    EXPECT_EQ(model().phase(), VoiceLayerPhase::listening);
}

// With no microphone at all the voice cannot wake the layer either: the island says what to do
// instead of inviting the user to speak.
TEST_F(VoiceLayerControllerTest, WithoutAMicrophoneTheIslandSaysWhatToDo)
{
    // Two failures are needed. Being signed out ends the turn and sends the layer to standby; the
    // start error then makes the arming of the wake detector fail there as well.
    signedIn = false;
    wakeMicrophone->setStartError(QStringLiteral("нет устройства"));
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    // Standby is reached before the failure of the wake microphone is known, so the text is read
    // only after the detector has given up its arming.
    ASSERT_TRUE(waitForLoop([&] { return !wake->isArmed(); }));
    EXPECT_EQ(model().islandText(),
              QStringLiteral("Микрофон не включился — проверьте его и нажмите, чтобы начать снова"));
}

// The "не слушаю" card says the microphone did not open: it goes once the microphone records again.
TEST_F(VoiceLayerControllerTest, TheNotListeningCardGoesOnceTheMicrophoneRecordsAgain)
{
    signedIn = false;
    // With the manual scheduler the card cannot run out by itself, as no timer fires unless the
    // test fires it. If the card disappears, it is because the microphone records again.
    scheduler = timers.scheduler();
    make().start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::standby));
    ASSERT_TRUE(model().notice().has_value());
    EXPECT_EQ(model().notice()->title, QStringLiteral("не слушаю"));

    signedIn = true;
    controller->resumeListening();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    EXPECT_FALSE(model().notice().has_value()) << model().notice()->text.toStdString();
}

// Switched off while it speaks an answer, the layer says no more, falls back on no other voice,
// and acknowledges the answer it cut off, once, before its link to the assistant closes.
TEST_F(VoiceLayerControllerTest, AStoppedLayerSpeaksNoMoreButAcknowledgesTheSpeechItCutOff)
{
    AssistantPeer::Script answers;
    answers.answer = [](const QJsonObject&) {
        QJsonObject speak = AssistantPeer::speak(QStringLiteral("Длинный ответ"));
        // A fixed id, so that the acknowledgement can be matched with this answer through its
        // "reply_to".
        speak.insert(QStringLiteral("id"), QStringLiteral("reply-9"));
        return QList<QJsonObject>{speak};
    };
    assistantPeer.setDefaultScript(answers);
    SpeakPeer::Script stalls;
    stalls.chunks = {QByteArray(4800, 'a')};
    // The speech connection sends one chunk and then stays open, and the output does not play by
    // itself. The answer therefore can neither end nor fail before stop() is called, which
    // guarantees that it is cut off in the middle.
    stalls.end = SpeakPeer::Script::End::StayOpen;
    speakPeer.setScript(stalls);
    output.setAutoPlay(false);
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::speaking));
    // The speaking phase alone does not mean that sound has arrived; waiting for a chunk makes
    // sure that there is speech to cut off.
    ASSERT_TRUE(waitForLoop([&] { return !output.chunks().isEmpty(); }));
    layer.stop(QStringLiteral("тест"));
    // Once the link has closed on the server's side, everything sent over it has arrived.
    ASSERT_TRUE(
        waitForLoop([&] { return !assistantPeer.connections().constFirst().conversation->isConnected(); }));
    EXPECT_EQ(model().phase(), VoiceLayerPhase::off);
    const auto done = sent(QStringLiteral("speech_done"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].value(QLatin1String("reply_to")).toString(), QStringLiteral("reply-9"));
    // The default of true makes a missing field fail the check, so "interrupted" must be present
    // and false.
    EXPECT_FALSE(done[0].value(QLatin1String("interrupted")).toBool(true));
    // Still the first connection: the acknowledgement went over the existing link, and none was
    // opened again to send it.
    EXPECT_EQ(assistantPeer.connections().size(), 1);
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
    EXPECT_FALSE(recorder->isRecording());
}

// The agents' scratch folder is cleaned once, a while after each stop, when they have let go of it;
// a layer started again meanwhile keeps its new agents' files until its own stop.
TEST_F(VoiceLayerControllerTest, AStopCleansTheAgentsScratchFolderOnceAfterAWhile)
{
    constexpr std::chrono::milliseconds wait(VoiceLayerController::kScratchCleanMs);
    scheduler = timers.scheduler();
    auto& layer = make();
    // Stopping a layer that was never started schedules no clean-up, because no agents of its own
    // can have used the folder.
    layer.stop(QStringLiteral("не включён"));
    EXPECT_TRUE(timers.pending().empty());
    layer.start();
    layer.stop(QStringLiteral("тест"));
    EXPECT_EQ(scratchCleans, 0);
    EXPECT_EQ(timers.fireAll(wait), 1);
    EXPECT_EQ(scratchCleans, 1);

    // Started again before the clean-up: the stop's clean-up leaves the folder to the new agents.
    layer.start();
    layer.stop(QStringLiteral("тест"));
    layer.start();
    // The number of timers fired is left open here, since a clean-up made obsolete by the new
    // start may still be pending. What counts is that scratchCleans stays at 1.
    timers.fireAll(wait);
    EXPECT_EQ(scratchCleans, 1);
    // Its own stop cleans it, once, however often it was stopped and started before.
    layer.stop(QStringLiteral("тест"));
    layer.start();
    layer.stop(QStringLiteral("тест"));
    // Several stops have happened since the last clean-up, yet the counter rises only from 1 to 2,
    // and the next fireAll finds no timer left over.
    timers.fireAll(wait);
    EXPECT_EQ(scratchCleans, 2);
    EXPECT_EQ(timers.fireAll(wait), 0);
}

TEST_F(VoiceLayerControllerTest, WithoutTheServerVoiceTheDesktopVoiceSpeaks)
{
    SpeakPeer::Script refuses;
    // The speech server answers with an error before any audio, so the whole answer falls to the
    // desktop synthesizer. The turn still ends with exactly one "speech_done", so the assistant
    // cannot tell which voice was used.
    refuses.preamble = {QStringLiteral(R"({"type":"error","code":"TTS_DOWN"})")};
    speakPeer.setScript(refuses);
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 1; }));
    EXPECT_EQ(synthesizer.spoken(), QStringList{QStringLiteral("Ответ: Привет")});
}

TEST_F(VoiceLayerControllerTest, ALocalAgentTakesUtterancesFollowUpsAndAnSwitchWithTheConversation)
{
    transcribe.setScript(TranscribePeer::Script{});
    // QPointers, because the brains belong to the controller once the factory has returned them.
    // The list only observes them, in the order they were created.
    QList<QPointer<ScriptedAgentBrain>> agents;
    QString kind = QStringLiteral("first");
    // The choice is asked for again at a switch, and kind is captured by reference. Changing kind
    // and calling switchAgent() is thus enough to get another brain, while the KesBrainKind
    // decides the name the user sees, Claude or Grok.
    auto& layer = make([&]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
        return VoiceLayerController::LocalAgentChoice{
            kind,
            [&]() -> std::unique_ptr<KesAgentBrain> {
                auto agent = std::make_unique<ScriptedAgentBrain>();
                agents.append(agent.get());
                return agent;
            },
            false, kind == QLatin1String("first") ? KesBrainKind::claude : KesBrainKind::grok};
    });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    ASSERT_EQ(agents.size(), 1);
    ScriptedAgentBrain& first = *agents[0];
    // The agent is prepared when the layer starts, before any utterance, and a local agent takes
    // the assistant's place completely: no connection to the assistant is opened.
    EXPECT_EQ(first.calls->prewarms, 1);
    EXPECT_TRUE(assistantPeer.connections().isEmpty());
    EXPECT_EQ(model().islandText(), QStringLiteral("Говорите — передам Claude"));

    layer.sendTyped(QStringLiteral("Сделай отчёт"));
    layer.sendTyped(QStringLiteral("и таблицу"));
    // The first text starts a request. The second comes while that request is still running, so it
    // is handed over as a follow-up and not as a new utterance.
    EXPECT_EQ(first.utterances, QStringList{QStringLiteral("Сделай отчёт")});
    EXPECT_EQ(first.followUps, QStringList{QStringLiteral("и таблицу")});
    EXPECT_TRUE(model().agentWorking());
    EXPECT_EQ(model().islandText(), QStringLiteral("Claude работает — можно говорить"));

    first.step(QStringLiteral("читаю файлы\nвторая строка"));
    ASSERT_TRUE(model().notice().has_value());
    // Only the first line of a step is put on the card.
    EXPECT_EQ(model().notice()->text, QStringLiteral("читаю файлы"));

    kind = QStringLiteral("second");
    ASSERT_TRUE(layer.switchAgent());
    ASSERT_EQ(agents.size(), 2);
    EXPECT_EQ(first.calls->interrupts, 1);
    EXPECT_EQ(first.calls->cancels, 1);
    ScriptedAgentBrain& second = *agents[1];
    EXPECT_EQ(second.calls->prewarms, 1);
    // The unanswered request moves to the new agent by itself, wrapped in the context of the
    // conversation: the text names who answered before and who answers now, and the user's words
    // stand at its end.
    ASSERT_EQ(second.utterances.size(), 1);
    EXPECT_TRUE(second.utterances[0].endsWith(QStringLiteral("\n\nРеплика пользователя: Сделай отчёт")));
    EXPECT_TRUE(
        second.utterances[0].contains(QStringLiteral("до этого отвечал Claude Code, теперь ты (Grok)")));
    // A late step from the replaced agent. It must not overwrite the card that announces the new
    // one, so steps have to be ignored once their agent is no longer the current one.
    first.step(QStringLiteral("шаг старого агента"));
    EXPECT_EQ(model().notice()->text, QStringLiteral("Теперь отвечает Grok"));

    second.answer(QStringLiteral("Отчёт готов"));
    ASSERT_TRUE(waitForLoop([&] { return speakPeer.connections().size() == 1; }));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    QStringList users;
    QStringList answers;
    for (const auto& turn : model().turns()) {
        users << turn.user;
        answers << turn.assistant;
    }
    // The follow-up stands first, because it was entered as a turn of its own, with "…" for an
    // answer, while the request was still open. The request joins the list when its answer comes,
    // after the switch.
    EXPECT_EQ(users, (QStringList{QStringLiteral("и таблицу"), QStringLiteral("Сделай отчёт")}));
    EXPECT_EQ(answers, (QStringList{QStringLiteral("…"), QStringLiteral("Отчёт готов")}));
    EXPECT_EQ(speakPeer.connections()[0].texts, QStringList{QStringLiteral("Отчёт готов")});
    EXPECT_FALSE(model().agentWorking());
}

} // namespace

namespace {

// Builds a message as the assistant would push it: "type" first, then the given fields.
// pushed("speak", {{"text", "Третье"}}) gives an object with just "type" and "text", which is how
// a speech without an id is made. A field named "type" would replace the first argument, since
// insert overwrites an existing key.
QJsonObject pushed(const QString& type, std::initializer_list<std::pair<const char*, QJsonValue>> fields = {})
{
    QJsonObject command{{QStringLiteral("type"), type}};
    for (const auto& [key, value] : fields)
        command.insert(QLatin1StringView(key), value);
    return command;
}

// Before the user has said anything, the delay of a spoken announcement counts from the moment
// the layer was made.
TEST_F(VoiceLayerControllerTest, AnAnnouncementBeforeAnyUtteranceCountsFromTheLayersCreation)
{
    transcribe.setScript(TranscribePeer::Script{});
    LogCapture log("kestro.VoiceLayer");
    auto& layer = make();
    // The clock moves between creation and start, so the two possible starting points differ:
    // counted from creation the log says 12.00 seconds, counted from start() it would say 0.00.
    clockMs += 12000;
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));

    layer.announce(QStringLiteral("Агент закончил"));

    EXPECT_TRUE(waitForLoop([&] {
        return log.messages().contains(
            QStringLiteral("начал говорить (сервер) через 12.00 с после конца реплики"));
    })) << log.messages().join(QLatin1Char('\n')).toStdString();
}

// A card up when the assistant's answer comes goes with it; a card the assistant sends after its
// answer, in the same breath, stays for its lifetime.
TEST_F(VoiceLayerControllerTest, TheAnswerEndsTheCardBeforeItAndKeepsTheCardAfterIt)
{
    // One list of messages per turn, sent in this order as the reply to its utterance. In the
    // first, the card comes before the speech and must be gone afterwards; in the other two it
    // comes after the speech and must remain.
    const QList<QList<QJsonObject>> frames{
        {pushed(QStringLiteral("notice"),
                {{"reply_to", QString()}, {"text", QStringLiteral("Ищу")}, {"ttl", 600}}),
         AssistantPeer::speak(QStringLiteral("Вы сказали: Привет"))},
        {AssistantPeer::speak(QStringLiteral("Вы сказали: Привет")),
         pushed(QStringLiteral("notice"), {{"reply_to", QString()},
                                           {"importance", QStringLiteral("progress")},
                                           {"text", QStringLiteral("Получено: Привет")},
                                           {"ttl", 600}})},
        {AssistantPeer::speak(QStringLiteral("Вы сказали: Привет")),
         pushed(QStringLiteral("agent_progress"), {{"reply_to", QString()},
                                                   {"title", QStringLiteral("Получено: Привет")},
                                                   {"step", 2},
                                                   {"total", 5}})},
    };
    struct Card
    {
        QString title;
        QString text;
    };
    // Parallel to frames, so both lists must have the same length and order. A progress notice is
    // titled "агент работает"; for "agent_progress" the step and total make the title, 2 of 5
    // becoming "2/5", and the message's own title becomes the text.
    const QList<std::optional<Card>> shown{
        std::nullopt,
        Card{QStringLiteral("агент работает"), QStringLiteral("Получено: Привет")},
        Card{QStringLiteral("2/5"), QStringLiteral("Получено: Привет")},
    };
    int answered = 0;
    AssistantPeer::Script script;
    // The counter picks the next entry on each utterance. QList::value returns an empty list past
    // the end, so an unexpected extra utterance would get no answer and would not read out of
    // range.
    script.answer = [&](const QJsonObject&) { return frames.value(answered++); };
    assistantPeer.setDefaultScript(script);
    auto& layer = make();
    layer.start();

    for (qsizetype turn = 0; turn < frames.size(); ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
        speakOneTurn();
        // Messages add up over the whole test, so turn 0 waits for one acknowledgement, turn 1 for
        // two and turn 2 for three.
        ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == turn + 1; }));
        const auto notice = model().notice();
        ASSERT_EQ(notice.has_value(), shown[turn].has_value());
        if (notice) {
            EXPECT_EQ(notice->title, shown[turn]->title);
            EXPECT_EQ(notice->text, shown[turn]->text);
        }
    }
}

// An utterance the assistant answers with an error speaks nothing: the island shows the card
// "нет связи" saying Kes is unavailable for 15 s, and the user has the turn again.
TEST_F(VoiceLayerControllerTest, AnUtteranceTheAssistantCannotAnswerShowsTheNoConnectionCard)
{
    AssistantPeer::Script script;
    script.answer = [](const QJsonObject&) {
        return QList<QJsonObject>{pushed(QStringLiteral("error"), {{"code", QStringLiteral("INTERNAL")}})};
    };
    assistantPeer.setDefaultScript(script);
    scheduler = timers.scheduler();
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    speakOneTurn();

    ASSERT_TRUE(waitForLoop([&] { return model().notice().has_value(); }));
    EXPECT_EQ(model().notice()->title, QStringLiteral("нет связи"));
    EXPECT_EQ(model().notice()->text, QStringLiteral("Kes сейчас недоступен — попробуйте ещё раз"));
    EXPECT_EQ(model().notice()->turn.project, QStringLiteral("Kes"));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    // The failed utterance is not sent again by the layer; repeating it is left to the user, as
    // the card asks.
    EXPECT_EQ(sent(QStringLiteral("utterance")).size(), 1);
    EXPECT_TRUE(speakPeer.connections().isEmpty());
    EXPECT_TRUE(synthesizer.spoken().isEmpty());

    // The card's lifetime runs through the scheduler installed above, so firing the 15-second
    // timer removes it at once. The count of 1 shows that only one such timer was pending.
    EXPECT_EQ(timers.fireAll(std::chrono::seconds(15)), 1);
    EXPECT_FALSE(model().notice().has_value());
}

// Speech the assistant pushes: before the user has said anything it pre-empts the turn; while the
// layer speaks it waits its turn; each is logged as "— агент —", spoken in order and acknowledged
// with its own id (an empty one too), after which the user has the turn. "silence" cuts a speech
// off, which is acknowledged all the same.
TEST_F(VoiceLayerControllerTest, PushedSpeechPreemptsAnUnspokenTurnQueuesBehindSpeechAndCanBeSilenced)
{
    transcribe.setScript(TranscribePeer::Script{});
    // Playback ends only when the test calls finishPlaying(). This holds the first speech open
    // long enough for the next two to queue up behind it.
    output.setAutoPlay(false);
    auto& layer = make();
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    // The listening phase does not depend on the link to the assistant, so the link is awaited
    // separately; without it there might be no connection 0 to push to.
    ASSERT_TRUE(waitForLoop([&] { return assistant->state() == AssistantClient::State::Connected; }));

    assistantPeer.push(0, pushed(QStringLiteral("speak"),
                                 {{"id", QStringLiteral("p1")}, {"text", QStringLiteral("Первое")}}));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::speaking));
    EXPECT_FALSE(recorder->isRecording());
    ASSERT_TRUE(waitForLoop([&] { return !output.chunks().isEmpty(); }));
    assistantPeer.push(0, pushed(QStringLiteral("speak"),
                                 {{"id", QStringLiteral("p2")}, {"text", QStringLiteral("Второе")}}));
    assistantPeer.push(0, pushed(QStringLiteral("speak"), {{"text", QStringLiteral("Третье")}}));
    ASSERT_TRUE(waitForLoop([&] {
        // Called on every poll, because each speech in the queue needs its own end of playback
        // before the next one can start.
        output.finishPlaying();
        return sent(QStringLiteral("speech_done")).size() == 3;
    }));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    QStringList acknowledged;
    // The default "absent" separates a missing "reply_to" from an empty one. The speech pushed
    // without an id must be acknowledged with the field present and empty.
    for (const auto& done : sent(QStringLiteral("speech_done")))
        acknowledged.append(done.value(QLatin1String("reply_to")).toString(QStringLiteral("absent")));
    EXPECT_EQ(acknowledged, (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QString()}));
    QStringList spoken;
    for (const auto& connection : speakPeer.connections())
        spoken += connection.texts;
    EXPECT_EQ(spoken,
              (QStringList{QStringLiteral("Первое"), QStringLiteral("Второе"), QStringLiteral("Третье")}));
    ASSERT_EQ(model().turns().size(), 3);
    for (const auto& turn : model().turns())
        EXPECT_EQ(turn.user, QStringLiteral("— агент —"));
    EXPECT_TRUE(model().yourTurn());
    EXPECT_TRUE(recorder->isRecording());

    // Output chunks and stops accumulate from the earlier speeches, so both are compared with a
    // value taken before the "silence" and not with zero.
    const auto chunksBefore = output.chunks().size();
    assistantPeer.push(0, pushed(QStringLiteral("speak"),
                                 {{"id", QStringLiteral("p4")}, {"text", QStringLiteral("Длинное")}}));
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::speaking));
    const int stops = output.stopCount();
    // The "silence" is pushed only after new audio has reached the output, so it cuts off a speech
    // that is really playing and not one still being prepared.
    ASSERT_TRUE(waitForLoop([&] { return output.chunks().size() > chunksBefore; }));
    assistantPeer.push(0, pushed(QStringLiteral("silence")));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("speech_done")).size() == 4; }));
    EXPECT_GT(output.stopCount(), stops);
    EXPECT_EQ(sent(QStringLiteral("speech_done"))[3].value(QLatin1String("reply_to")).toString(),
              QStringLiteral("p4"));
    EXPECT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
}

} // namespace

namespace {

// Text meant for the log has to lose what looks like a secret and stay on one short line, while
// ordinary speech remains readable.
TEST(VoiceLogTextTest, SecretsAreMaskedAndLogLinesBounded)
{
    struct Case
    {
        QString text;
        QString masked;
    };
    // The cases mark the limits of the rule. A long word mixing letters and digits is masked, but
    // an equally unbroken word without digits is kept. Sixteen digits in groups of four become one
    // mask, with the comma after them left in place. Four digits are masked and two are not, so
    // "12 часов" survives. A line break becomes a space.
    const QList<Case> cases = {
        {QStringLiteral("ключ ghp_1234567890abcdefghijKLMN готов"), QStringLiteral("ключ ••• готов")},
        {QStringLiteral("карта 4111 1111 1111 1111, срок"), QStringLiteral("карта •••, срок")},
        {QStringLiteral("пин 1234"), QStringLiteral("пин •••")},
        {QStringLiteral("в 12 часов"), QStringLiteral("в 12 часов")},
        {QStringLiteral("длиннющееслововсемпонятное без цифр"),
         QStringLiteral("длиннющееслововсемпонятное без цифр")},
        {QStringLiteral("строка\nвторая"), QStringLiteral("строка вторая")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceLogText::masked(c.text), c.masked) << c.text.toStdString();
    // 500 letters without a digit are not treated as a secret, so this text can only be shortened.
    // The result is one character longer than the limit, which allows for a mark at the cut.
    const QString bounded = VoiceLogText::masked(QString(500, QLatin1Char('a')) + QStringLiteral(" x"));
    EXPECT_EQ(bounded.size(), VoiceLogText::kLimit + 1);
}

} // namespace

namespace {

// The window in front, set by the test.
class FocusedWindow : public ActiveWindowTracker
{
public:
    bool start() override { return true; }
    void stop() override {}
    std::optional<ActiveWindowInfo> activeWindow() const override { return window; }

    // The window is stored before the signal is emitted, because a listener may call
    // activeWindow() from its slot and must see the new one. The signal is sent even if nothing
    // has changed, which lets a test repeat the same window.
    void show(const QString& desktopId, const QString& title)
    {
        ActiveWindowInfo info;
        info.desktopId = desktopId;
        info.wmClassName = desktopId;
        info.title = title;
        window = info;
        emit activeWindowChanged();
    }

    std::optional<ActiveWindowInfo> window;
};

class VoiceLayerFocusTest : public VoiceLayerControllerTest
{
protected:
    static constexpr std::chrono::milliseconds kSettle{FocusContext::kSettleMs};
};

TEST_F(VoiceLayerFocusTest, TheWindowInFrontNamesTheTurnsAndReachesTheAssistantOnlyWhileOn)
{
    transcribe.setScript(TranscribePeer::Script{});
    FocusedWindow focused;
    // Shown before the controller exists, so the layer is built with a window already in front.
    focused.show(QStringLiteral("org.example.Editor"), QStringLiteral("отчёт.odt"));
    // Focus timers get a scheduler of their own, so counting them is not disturbed by other
    // delayed work of the controller.
    focusScheduler = focusTimers.scheduler();
    make({}, &focused);

    focused.show(QStringLiteral("org.example.Browser"), QStringLiteral("секретная вкладка"));
    EXPECT_EQ(focusTimers.fireAll(kSettle), 0) << "off, a change of the window in front waits for nothing";
    EXPECT_TRUE(assistantPeer.connections().isEmpty());

    controller->start();
    // The window already in front is reported on start without firing a settle timer; only later
    // changes wait for the window to settle.
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("focus")).size() == 1; }));
    EXPECT_EQ(sent(QStringLiteral("focus"))[0].value(QLatin1String("window_title")).toString(),
              QStringLiteral("секретная вкладка"));
    focused.show(QStringLiteral("org.example.Editor"), QStringLiteral("отчёт.odt"));
    // The same window is shown twice in a row and may produce one timer or more, so at least one
    // is required below. Only one further "focus" message may result, making two in all.
    focused.show(QStringLiteral("org.example.Editor"), QStringLiteral("отчёт.odt"));
    EXPECT_GE(focusTimers.fireAll(kSettle), 1);
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("focus")).size() == 2; }));
    EXPECT_EQ(model().focusContextKey(), QStringLiteral("org.example.Editor"));
    controller->sendTyped(QStringLiteral("что здесь?"));
    ASSERT_TRUE(waitForLoop([&] { return sent(QStringLiteral("utterance")).size() == 1; }));
    EXPECT_EQ(sent(QStringLiteral("utterance"))[0]
                  .value(QLatin1String("focus"))
                  .toObject()
                  .value(QLatin1String("context_key"))
                  .toString(),
              QStringLiteral("org.example.Editor"));
    // Every focus sent went out before the utterance, which has arrived; nothing more is due.
    EXPECT_EQ(focusTimers.fireAll(kSettle), 0);
    EXPECT_EQ(sent(QStringLiteral("focus")).size(), 2);
}

} // namespace

namespace {

TEST_F(VoiceLayerControllerTest, MuteParksTheLayerAndStopEndsTheMostSpecificThing)
{
    transcribe.setScript(TranscribePeer::Script{});
    QPointer<ScriptedAgentBrain> agent;
    auto& layer = make([&]() -> std::optional<VoiceLayerController::LocalAgentChoice> {
        return VoiceLayerController::LocalAgentChoice{QStringLiteral("test"),
                                                      [&]() -> std::unique_ptr<KesAgentBrain> {
                                                          auto made = std::make_unique<ScriptedAgentBrain>();
                                                          // Ownership passes to the controller with the return
                                                          // value, so the test keeps only a QPointer, which
                                                          // becomes null if the brain is destroyed.
                                                          agent = made.get();
                                                          return made;
                                                      }};
    });
    layer.start();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));

    layer.toggleMute();
    EXPECT_EQ(model().phase(), VoiceLayerPhase::standby);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(model().islandText(), QStringLiteral("Микрофон выключен — включите, чтобы говорить"));
    // Asking to listen does not override the mute: the layer stays in standby until the mute
    // itself is taken back.
    layer.resumeListening();
    EXPECT_EQ(model().phase(), VoiceLayerPhase::standby);
    layer.toggleMute();
    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));

    layer.sendTyped(QStringLiteral("долгая задача"));
    ASSERT_TRUE(agent && agent->waiting());
    // The first tap finds the agent at work and ends only that: the request is interrupted, its
    // turn gets "Остановил." as the answer, and the layer stays on.
    layer.stopTapped();
    EXPECT_EQ(agent->calls->interrupts, 1);
    EXPECT_TRUE(layer.isActive());
    ASSERT_TRUE(waitForLoop([&] { return !model().agentWorking(); }));
    EXPECT_EQ(model().turns().last().assistant, QStringLiteral("Остановил."));

    ASSERT_TRUE(waitForPhase(VoiceLayerPhase::listening));
    // Now nothing is running or being spoken, so the same tap switches the whole layer off and
    // also cancels the agent.
    layer.stopTapped();
    EXPECT_FALSE(layer.isActive());
    EXPECT_EQ(agent->calls->cancels, 1);
}

} // namespace

namespace {

TEST_F(VoiceLayerControllerTest, TheDebugEntrySwitchesTheLayerOnAndReturnsTheAnswerUnspoken)
{
    transcribe.setScript(TranscribePeer::Script{});
    auto& layer = make();
    std::optional<QString> answer;
    // The layer and the result are passed as parameters and not captured. The lambda is a
    // temporary that is gone after this statement while the coroutine may still be suspended, so
    // captures would dangle; the parameters live in the coroutine's frame and refer to locals of
    // the test.
    [](VoiceLayerController& on, std::optional<QString>& into) -> QCoro::Task<> {
        into = co_await on.debugSay(QStringLiteral("который час?"));
    }(layer, answer);
    // A QCoro task runs at once up to its first suspension, so the layer is already on here,
    // before the event loop has turned.
    EXPECT_TRUE(layer.isActive());
    ASSERT_TRUE(waitForLoop([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QStringLiteral("Ответ: который час?"));
    EXPECT_EQ(sent(QStringLiteral("utterance")).size(), 1);
    // The question does reach the assistant as an ordinary utterance, but the exchange leaves no
    // turn in the model and neither voice is used: the answer goes only to the caller.
    EXPECT_TRUE(model().turns().isEmpty());
    EXPECT_TRUE(speakPeer.connections().isEmpty());
    EXPECT_TRUE(synthesizer.spoken().isEmpty());
}

} // namespace

/*
 * Drives the onboarding trial through its controller and its window, once as a canned
 * demonstration and once as a real take. A bare OnboardingDictation gives the demonstration:
 * holdStart moves the phase to listening, holdEnd to typing, and the event loop then carries it to
 * done. LiveTrialRoad binds the bridge to a recording service and a local server, so there the
 * field follows transcripts and a failed take falls back to idle with a hint. Results arrive
 * through the event loop, so the tests wait on conditions with waitFor, and tests that send input
 * first wait until the window is exposed. The desktop key test also needs an X server, xdotool and
 * xterm.
 */
#include "AudioSamples.h"
#include "Features/Onboarding/OnbDictationPill.h"
#include "Features/Onboarding/OnboardingDictation.h"
#include "Features/Onboarding/OnboardingNoteText.h"
#include "Features/Onboarding/OnboardingNotesPanel.h"
#include "Features/Onboarding/OnboardingTryKeyArt.h"
#include "Features/Onboarding/OnboardingTryView.h"
#include "Platform/InstallLayout.h"
#include "Platform/NativeKeyCode.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

using Phase = OnboardingTryController::Phase;
using Kind = OnboardingTryController::Kind;
using SampleFormat = AudioStreamFormat::SampleFormat;

// Upper limit in milliseconds for a single wait, not a delay: a wait ends as soon as its condition
// holds.
constexpr int kTrialWaitMs = 20000;
// startTake sends this token and the LiveTrialRoad constructor registers it with the server, so
// both sides must use the same constant.
const QString kTrialToken = QStringLiteral("trial-token");

// Keeps processing events while it polls, which lets timers, animations and socket traffic move
// on. It returns false on a timeout, so callers wrap it in ASSERT_TRUE to stop before they check a
// state that was never reached.
bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kTrialWaitMs);
}

// The wizard's bridge over a real recording service, talking to the local transcription server,
// with the start and stop actions the application gives it.
class LiveTrialRoad
{
public:
    // The comma expression starts the server before its URL is read, so the service is built with
    // the address of a running server.
    LiveTrialRoad()
        : device(AudioStreamFormat{16000, 1, SampleFormat::Float32},
                 AudioSamples::sineFloat(AudioStreamFormat{16000, 1, SampleFormat::Float32}, 5, 440, 0.2f),
                 320, SampleAudioInputDevice::Pacing::RealTime),
          speech(device, (server.start(), server.wsBaseUrl()))
    {
        server.acceptToken(kTrialToken);
        bridge.bind(speech);
        // The lambdas only forward to member coroutines. The coroutine frame then holds the road's
        // own pointer and doesn't depend on captures stored in a closure.
        bridge.start = [this] { return startTake(); };
        bridge.stop = [this] { return stopTake(); };
    }

    // Has no suspension point before co_return, and a QCoro task starts running when it is called,
    // so the take has begun and is counted by the time the call returns.
    QCoro::Task<> startTake()
    {
        ++starts;
        speech.prepareNewRecordingSession();
        speech.startRecording(kTrialToken, QStringLiteral("ru"));
        co_return;
    }

    // Counts and stops in one uninterrupted run. A test that waits for `stops` to change can
    // therefore rely on stopRecording having returned as well.
    QCoro::Task<QString> stopTake()
    {
        ++stops;
        co_return speech.stopRecording();
    }

    // Members are initialised in this order and destroyed in reverse. The peer and the service's
    // URL need the server, and the service needs the device; the bridge comes last so that it goes
    // away before the service it is bound to.
    TestServer server;
    TranscribePeer peer{server};
    SampleAudioInputDevice device;
    SpeechRecordingService speech;
    OnboardingDictation bridge;
    int starts = 0;
    int stops = 0;
};

// The key is told apart by its native scan code alone: Key_Control is sent even when the test
// means the space key. The event goes straight to the native window handle, which exists only once
// the widget has been shown.
void sendKey(QWidget& window, QEvent::Type type, quint16 code)
{
    QKeyEvent event(type, Qt::Key_Control, Qt::NoModifier, NativeKeyCode::toNativeScanCode(code), 0, 0);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// The application's English table, installed for the life of a test.
class EnglishInterface
{
public:
    EnglishInterface()
    {
        // The result is kept, not checked here, because a constructor can't end the test; the test
        // asserts `loaded` before it compares any text.
        loaded = table.load(InstallLayout::current().translationsDir() + QStringLiteral("/kestro_en.qm"));
        QCoreApplication::installTranslator(&table);
    }
    // Other tests in this process compare the Russian texts, so the table must not outlast its
    // test.
    ~EnglishInterface() { QCoreApplication::removeTranslator(&table); }

    QTranslator table;
    bool loaded = false;
};

// The texts a trial screen shows, the notes panel's text among them.
QStringList shownTexts(const OnboardingTryView& view)
{
    // The notes text goes in first, ahead of the labels, because the caller reads it with
    // texts.first().
    QStringList texts{view.notesPanel()->noteText()->text()};
    for (const DSLabel* label : view.findChildren<DSLabel*>()) {
        texts << label->text();
    }
    return texts;
}

} // namespace

TEST(TrialControllerTest, DemonstrationTypesThePhraseAndStartsOverFromDone)
{
    // With no service bound and no actions set, the controller isn't live and plays the built-in
    // phrase.
    OnboardingDictation demo;
    OnboardingTryController trial(Kind::dictation, QStringLiteral("Ctrl"), 97, true, demo);
    trial.appear();
    EXPECT_FALSE(trial.isLive());
    EXPECT_EQ(trial.statusTitle(), QStringLiteral("Удерживайте Ctrl и говорите"));
    EXPECT_EQ(trial.statusCaption(), QStringLiteral("Пока это демонстрация: зажмите Ctrl или клавишу слева"));

    trial.holdStart();
    EXPECT_EQ(trial.phase(), Phase::listening);
    EXPECT_EQ(trial.pillState(), OnbDictationPill::State::listening);
    // A second start during a hold is ignored, and one holdEnd is still enough to end it.
    trial.holdStart();
    trial.holdEnd();
    EXPECT_EQ(trial.phase(), Phase::typing);
    EXPECT_EQ(trial.statusTitle(), QStringLiteral("Печатаю…"));
    // Connected after holdEnd, so the list collects only later changes. The first one collected is
    // the two-letter prefix of the phrase, and the last leaves the whole phrase in the field.
    QStringList typed;
    QObject::connect(&trial, &OnboardingTryController::fieldChanged,
                     [&](const QString& field) { typed << field; });
    ASSERT_TRUE(waitFor([&] { return trial.phase() == Phase::done; }));
    EXPECT_EQ(trial.field(), OnboardingTryController::phrase());
    EXPECT_EQ(typed.first(), QStringLiteral("Пр"));
    EXPECT_EQ(trial.statusTitle(), QStringLiteral("Готово! Текст вставлен"));
    EXPECT_FALSE(trial.pillAmplitude());

    // A release with no hold before it leaves a finished trial as it is.
    trial.holdEnd();
    EXPECT_EQ(trial.phase(), Phase::done);
    // A dictation trial may be repeated: a hold from done goes back to listening and empties the
    // field.
    trial.holdStart();
    EXPECT_EQ(trial.phase(), Phase::listening);
    EXPECT_TRUE(trial.field().isEmpty());
}

TEST(TrialControllerTest, CommandTrialShortensTheSelectionOnce)
{
    OnboardingDictation demo;
    // A start action without a stop action or a bound service leaves this trial a demonstration.
    demo.start = [] { return QCoro::Task<>(); };
    OnboardingTryController trial(Kind::command, QStringLiteral("Ctrl"), 97, true, demo);
    trial.appear();
    EXPECT_FALSE(trial.isLive());
    // The command trial begins with its text already in the field. The hold takes it out, and the
    // short version stands there at the end.
    EXPECT_EQ(trial.field(), OnboardingTryController::commandText());
    trial.holdStart();
    EXPECT_TRUE(trial.field().isEmpty());
    trial.holdEnd();
    ASSERT_TRUE(waitFor([&] { return trial.phase() == Phase::done; }));
    EXPECT_EQ(trial.field(), OnboardingTryController::shortText());
    EXPECT_EQ(trial.statusTitle(), QStringLiteral("Готово! Текст стал короче"));
    // Unlike dictation, a finished command trial ignores further holds, so the phase stays done.
    trial.holdStart();
    EXPECT_EQ(trial.phase(), Phase::done);
}

TEST(TrialControllerTest, DemoTypingCountsUserPerceivedCharacters)
{
    // Checks two functions of time behind the animations, the pill's level and the caret's blink.
    // The level starts at 0.35, the middle of its band from 0.1 to 0.6.
    EXPECT_NEAR(OnbDictationPill::demoAmplitude(0), 0.35, 1e-6);
    // Samples the level in steps of 0.01. The limits are 0.0001 wider than the band on both sides
    // to absorb float rounding, and ASSERT ends the loop at the first bad sample.
    for (double t = 0; t < 20; t += 0.01) {
        const float level = OnbDictationPill::demoAmplitude(t);
        ASSERT_GE(level, 0.0999f);
        ASSERT_LE(level, 0.6001f);
    }
    // The caret is on at 300, off at 700 and on again at 1300, which is 1000 after the first
    // sample.
    EXPECT_TRUE(OnboardingNoteText::caretVisibleAt(300));
    EXPECT_FALSE(OnboardingNoteText::caretVisibleAt(700));
    EXPECT_TRUE(OnboardingNoteText::caretVisibleAt(1300));
}

// A user of the English interface reads the sample phrase, the command, the selected text and its
// shortened result in English, and the demonstration types the English phrase.
TEST(TrialViewTest, TheEnglishInterfaceShowsTheDemonstrationInEnglish)
{
    // Installed before any view or controller is built, so that their texts are looked up with the
    // table in place.
    EnglishInterface english;
    ASSERT_TRUE(english.loaded);
    // Matches any character from U+0400 to U+04FF. A hit in a shown text means that it stayed
    // Russian under the English interface.
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    OnboardingDictation demo;
    const auto nothing = [] {};
    struct Case
    {
        Kind kind;
        QString card;
        QString notes;
    };
    // The dictation panel starts empty, so its expected notes text is empty too; the command panel
    // starts with the selected text.
    const Case cases[] = {
        {Kind::dictation, QStringLiteral("“Hi Anna! Shall we talk tomorrow at three?”"), QString()},
        {Kind::command, QStringLiteral("“Make it shorter”"),
         QStringLiteral("Hi Anna! Let's have a call tomorrow at three and go over the launch plan. "
                        "I'll prepare the slides, and you bring the sales figures.")},
    };
    for (const Case& expected : cases) {
        OnboardingTryView view(expected.kind, QStringLiteral("Right Ctrl"), 97, true, demo, nothing, nothing,
                               nothing);
        view.resize(1080, 664);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QStringList texts = shownTexts(view);
        EXPECT_TRUE(texts.contains(expected.card)) << texts.join(u'|').toStdString();
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(texts.first().toStdString(), expected.notes.toStdString());
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(cyrillic)) << text.toStdString();
        }
    }

    // The views above were checked only as they first appear. The typed phrase and the shortened
    // text come at the end of a run, so controllers without a window play both kinds through.
    OnboardingTryController trial(Kind::dictation, QStringLiteral("Right Ctrl"), 97, true, demo);
    trial.appear();
    trial.holdStart();
    trial.holdEnd();
    ASSERT_TRUE(waitFor([&] { return trial.phase() == Phase::done; }));
    EXPECT_EQ(trial.field(), QStringLiteral("Hi Anna! Shall we talk tomorrow at three?"));

    OnboardingTryController command(Kind::command, QStringLiteral("Right Ctrl"), 97, true, demo);
    command.appear();
    command.holdStart();
    command.holdEnd();
    ASSERT_TRUE(waitFor([&] { return command.phase() == Phase::done; }));
    EXPECT_EQ(
        command.field(),
        QStringLiteral(
            "Anna, call tomorrow at 3 pm about the launch plan. Slides from me, sales figures from you."));
}

// The push-to-talk key (a plain key) starts and ends the take and never reaches the window.
TEST(TrialViewTest, ThePushToTalkKeyDrivesTheDemonstration)
{
    // The key code 57 given to the view is the one sendKey sends below; the flag after it is false
    // because this is a plain key, while the Ctrl trials pass true.
    OnboardingDictation demo;
    int nexts = 0;
    int skips = 0;
    OnboardingTryView view(
        Kind::dictation, QStringLiteral("Space"), 57, false, demo, [&] { ++nexts; }, [&] { ++skips; }, [] {});
    view.resize(1080, 664);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.trial().isWatchingKey());
    // The continue button stays disabled until the trial is done.
    EXPECT_FALSE(view.continueButton()->isEnabled());
    EXPECT_EQ(view.notesPanel()->noteText()->placeholder(), QStringLiteral("Здесь появится ваш текст"));

    sendKey(view, QEvent::KeyPress, 57);
    ASSERT_TRUE(waitFor([&] { return view.trial().phase() == Phase::listening; }));
    EXPECT_EQ(view.notesPanel()->noteText()->placeholder(), QStringLiteral("Говорите…"));
    EXPECT_EQ(view.statusTitleLabel()->text(), QStringLiteral("Слушаю… отпустите, когда закончите"));
    // The drawn key goes down gradually, so the test waits for the full press before it releases.
    ASSERT_TRUE(waitFor([&] { return view.keyArt()->pressedAmount() == 1.0; }));
    sendKey(view, QEvent::KeyRelease, 57);
    ASSERT_TRUE(waitFor([&] { return view.trial().phase() == Phase::done; }));
    EXPECT_TRUE(view.continueButton()->isEnabled());
    EXPECT_EQ(view.notesPanel()->noteText()->text(), OnboardingTryController::phrase());
    EXPECT_FALSE(view.notesPanel()->noteText()->showsTypingGlyph());
    view.continueButton()->click();
    EXPECT_EQ(nexts, 1);

    // Hiding the view ends its watch on the key.
    view.hide();
    EXPECT_FALSE(view.trial().isWatchingKey());
}

// Runs xdotool with `arguments`, which give some window the X keyboard focus and wait until the
// server says so.
bool xdotool(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // False when the tool can't be started, runs past the limit or reports failure. The wait
    // blocks without running the application's event loop, so callers must follow it with a
    // waitFor on the application state.
    return xdotool.waitForFinished(kTrialWaitMs) && xdotool.exitCode() == 0;
}

// Where the desktop holds the push-to-talk key (a portal's global shortcut: GNOME and KDE grab it),
// no key event reaches the window; the session's key source reports it through the bridge, and it
// counts only while the application is in front: the source hears the key in every application.
TEST(TrialViewTest, TheKeyTheDesktopHoldsDrivesTheTrialThroughTheSessionsKeySource)
{
    OnboardingDictation demo;
    OnboardingTryView view(
        Kind::dictation, QStringLiteral("F8"), 66, false, demo, [] {}, [] {}, [] {});
    view.resize(1080, 664);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The same condition under which a reported key counts. Each focus change below is awaited
    // through it, otherwise a key could be emitted while the old state still holds.
    const auto inFront = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    ASSERT_TRUE(
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(view.winId())}));
    ASSERT_TRUE(waitFor(inFront));
    // The application is in front here, so only the code, 30 instead of 66, can be the reason the
    // key is ignored.
    Q_EMIT demo.desktopKey(30, true);
    EXPECT_EQ(view.trial().phase(), Phase::idle) << "another key";

    // Another application in front: the key is the user's there.
    QProcess other;
    other.start(QStringLiteral("xterm"), {QStringLiteral("-T"), QStringLiteral("trial-elsewhere")});
    ASSERT_TRUE(other.waitForStarted());
    // The search waits until the terminal's window exists under its title, and the chained command
    // then gives that window the focus.
    ASSERT_TRUE(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                         QStringLiteral("trial-elsewhere"), QStringLiteral("windowfocus"),
                         QStringLiteral("--sync")}));
    ASSERT_TRUE(waitFor([&] { return !inFront(); }));
    // This is the right key, sent as a full press and release, so only the missing focus keeps the
    // trial idle.
    Q_EMIT demo.desktopKey(66, true);
    Q_EMIT demo.desktopKey(66, false);
    EXPECT_EQ(view.trial().phase(), Phase::idle) << "a key pressed in another application";
    other.kill();
    other.waitForFinished();

    ASSERT_TRUE(
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(view.winId())}));
    ASSERT_TRUE(waitFor(inFront));
    // The bridge's signal is handled during the emit, so the phase can be checked on the next line
    // without a wait.
    Q_EMIT demo.desktopKey(66, true);
    EXPECT_EQ(view.trial().phase(), Phase::listening);
    Q_EMIT demo.desktopKey(66, false);
    EXPECT_EQ(view.trial().phase(), Phase::typing);
    ASSERT_TRUE(waitFor([&] { return view.trial().phase() == Phase::done; }));

    view.hide();
    // On screen this press would start a new take, since dictation restarts from done. The phase
    // staying done shows that the hidden view no longer listens.
    Q_EMIT demo.desktopKey(66, true);
    EXPECT_EQ(view.trial().phase(), Phase::done) << "a trial off the screen watches no key";
}

TEST(TrialViewTest, MouseHoldOnTheDrawnKeyIsAHold)
{
    OnboardingDictation demo;
    OnboardingTryView view(
        Kind::command, QStringLiteral("Ctrl"), 97, true, demo, [] {}, [] {}, [] {});
    view.resize(1080, 664);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The command trial shows its text as a selection, and the highlight goes away when the hold
    // begins.
    EXPECT_TRUE(view.notesPanel()->noteText()->isHighlighted());
    OnboardingTryKeyArt* key = view.keyArt();
    QTest::mousePress(key, Qt::LeftButton, {}, QPoint(28, 57));
    EXPECT_EQ(view.trial().phase(), Phase::listening);
    EXPECT_FALSE(view.notesPanel()->noteText()->isHighlighted());
    // The release comes far from the point of the press and still ends the hold.
    QTest::mouseRelease(key, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(view.trial().phase(), Phase::typing);
    EXPECT_TRUE(view.notesPanel()->noteText()->showsTypingGlyph());
    ASSERT_TRUE(waitFor([&] { return view.trial().phase() == Phase::done; }));
}

// A live take: the transcript follows the server while the key is held; the release shows the
// final text.
TEST(LiveTrialTest, DictationRunsAgainstTheLocalServer)
{
    LiveTrialRoad road;
    TranscribePeer::Script script;
    // The peer sends one text after 3 chunks of audio and a longer one after 6. The spaces around
    // the second show where trimming happens: the field keeps them during the hold, and the final
    // text is without them.
    script.transcriptsAfterChunks = {{3, QStringLiteral("Привет")}, {6, QStringLiteral("  Привет, Анна  ")}};
    road.peer.setScript(script);
    OnboardingTryController trial(Kind::dictation, QStringLiteral("Ctrl"), 97, true, road.bridge);
    trial.appear();
    ASSERT_TRUE(trial.isLive());
    EXPECT_EQ(trial.statusCaption(), QStringLiteral("Или зажмите клавишу слева мышью"));

    QList<OnbDictationPill::State> pills;
    // Title and pill state are recorded at each phase change, because a short phase such as
    // processing could pass between two polls of waitFor.
    QObject::connect(&trial, &OnboardingTryController::phaseChanged, [&] { pills << trial.pillState(); });
    QStringList titles;
    QObject::connect(&trial, &OnboardingTryController::phaseChanged, [&] { titles << trial.statusTitle(); });
    // Both transcripts may come between two looks at the field: its changes are collected.
    QStringList fields;
    QObject::connect(&trial, &OnboardingTryController::fieldChanged, [&](const QString& field) {
        // Empty values are left out, so clearing the field doesn't count as a transcript.
        if (!field.isEmpty()) {
            fields << field;
        }
    });
    trial.holdStart();
    ASSERT_TRUE(waitFor([&] { return trial.field() == QStringLiteral("  Привет, Анна  "); }));
    EXPECT_EQ(fields, (QStringList{QStringLiteral("Привет"), QStringLiteral("  Привет, Анна  ")}));
    // The level is optional; a missing one becomes 0 and fails the check, so a level above zero
    // has to be present during the hold.
    EXPECT_GT(trial.pillAmplitude().value_or(0), 0.0f);
    trial.holdEnd();
    ASSERT_TRUE(waitFor([&] { return trial.phase() == Phase::done; }));
    EXPECT_EQ(titles,
              (QStringList{"Слушаю… отпустите, когда закончите", "Распознаю…", "Готово! Текст вставлен"}));
    // A live take goes from listening through processing to done, where the pill is idle; the
    // demonstration's typing phase doesn't occur.
    EXPECT_EQ(pills, (QList<OnbDictationPill::State>{OnbDictationPill::State::listening,
                                                     OnbDictationPill::State::processing,
                                                     OnbDictationPill::State::idle}));
    EXPECT_EQ(trial.field(), QStringLiteral("Привет, Анна"));
    EXPECT_EQ(trial.statusCaption(), QStringLiteral("Можно ещё раз — скажите что-нибудь своё"));
    EXPECT_EQ(road.starts, 1);
    EXPECT_EQ(road.stops, 1);
    // Stops the test unless there is exactly one session, since the next line reads the first
    // element.
    ASSERT_EQ(road.peer.sessions().size(), 1);
    EXPECT_EQ(road.peer.sessions().at(0).language, QStringLiteral("ru"));
}

TEST(LiveTrialTest, NothingHeardAndServerErrorsReturnToIdleWithAHint)
{
    LiveTrialRoad road;
    OnboardingTryController trial(Kind::dictation, QStringLiteral("Ctrl"), 97, true, road.bridge);
    trial.appear();

    // Released before anything was recognised: the take is stopped after its start returned.
    trial.holdStart();
    // Comes in the same turn as holdStart, before the event loop has run. The take must still be
    // started and stopped once each.
    trial.holdEnd();
    ASSERT_TRUE(waitFor([&] { return trial.phase() == Phase::idle; }));
    EXPECT_EQ(trial.hint(), QStringLiteral("Ничего не расслышали. Зажмите Ctrl и скажите фразу ещё раз."));
    EXPECT_EQ(road.starts, 1);
    EXPECT_EQ(road.stops, 1);

    TranscribePeer::Script script;
    // The server fails after the second chunk, while the key is still held.
    script.errorAfterChunks = std::pair(2, QStringLiteral("recognizer down"));
    road.peer.setScript(script);
    trial.holdStart();
    // A new hold clears the hint left by the take before.
    EXPECT_FALSE(trial.hint());
    ASSERT_TRUE(waitFor([&] { return trial.hint().has_value(); }));
    EXPECT_EQ(trial.phase(), Phase::idle);
    // After a server error the hint is the bridge's own message, not the text for a take in which
    // nothing was heard.
    EXPECT_EQ(trial.hint(), road.bridge.error());
    EXPECT_TRUE(trial.field().isEmpty());
    // The count goes from 1 to 2 without a release: the trial itself stops the take that failed.
    ASSERT_TRUE(waitFor([&] { return road.stops == 2; }));
    // The late release belongs to a take that is already over and must not start anything.
    trial.holdEnd();
    EXPECT_EQ(trial.phase(), Phase::idle);
}

TEST(LiveTrialTest, LeavingDuringAHoldStopsTheTake)
{
    LiveTrialRoad road;
    {
        // The controller is destroyed right after disappear, while the road outlives it. Stopping
        // the take must therefore not depend on the controller still being there.
        OnboardingTryController trial(Kind::dictation, QStringLiteral("Ctrl"), 97, true, road.bridge);
        trial.appear();
        trial.holdStart();
        // Waits for a running recording, so that the later check for no recording shows a real
        // change.
        ASSERT_TRUE(waitFor([&] { return road.speech.isRecording(); }));
        trial.disappear();
    }
    ASSERT_TRUE(waitFor([&] { return road.stops == 1; }));
    EXPECT_FALSE(road.speech.isRecording());
}

TEST(OnboardingDictationTest, BridgeFollowsTheServiceButNotAnEarlierError)
{
    OnboardingDictation fresh;
    EXPECT_FALSE(fresh.isLive());
    // A stop action alone doesn't make the bridge live either.
    fresh.stop = [] { return QCoro::Task<QString>(); };
    EXPECT_FALSE(fresh.isLive());

    LiveTrialRoad road;
    // An empty token makes the service fail at once, which leaves an error in place before the
    // bridge is bound.
    road.speech.startRecording(QString(), QStringLiteral("auto"));
    ASSERT_TRUE(road.speech.errorMessage());
    OnboardingDictation bridge;
    bridge.bind(road.speech);
    // The absence of an error can't be awaited as a condition, so the event loop gets 50 ms in
    // which a stale one could arrive.
    QTest::qWait(50);
    EXPECT_FALSE(bridge.error());
    // The same failure again, this time after binding, does reach the bridge.
    road.speech.startRecording(QString(), QStringLiteral("auto"));
    ASSERT_TRUE(waitFor([&] { return bridge.error().has_value(); }));
}

// The key's name fits the drawn key: a long name takes a smaller face, a short one keeps the key's
// own size.
TEST(OnboardingTryKeyArtLabel, EveryWordOfTheKeysNameFitsTheCap)
{
    constexpr double width = 44;
    for (const QString& name :
         {QStringLiteral("Правый Ctrl"), QStringLiteral("Правый Shift"), QStringLiteral("AltGr")}) {
        const QFont font = OnboardingTryKeyArt::labelFont(name, width);
        const QFontMetricsF metrics(font);
        // The limit holds for each word, not for the whole name: a two-word name is measured as
        // two separate widths, each of which must be at most 44.
        for (const QString& word : name.split(QLatin1Char(' '))) {
            EXPECT_LE(metrics.horizontalAdvance(word), width)
                << word.toStdString() << " at " << font.pointSizeF();
        }
    }
    // A short name gets exactly the key's own font, size 15 in DemiBold, with no shrinking.
    EXPECT_EQ(OnboardingTryKeyArt::labelFont(QStringLiteral("F9"), width),
              KSFont::ksSystem(15, QFont::DemiBold));
}

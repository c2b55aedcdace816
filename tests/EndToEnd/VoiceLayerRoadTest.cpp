/*
 * Drives the real application as a separate process with synthetic key presses and checks it from
 * outside: by its log, the messages the demo server's peers received, the recorded speaker, its
 * PulseAudio streams and its threads. The fixture prepares a signed-out profile and a server,
 * launchSignedIn brings the application to a finished sign-in, and pressShortcut then switches the
 * companion on or off. Both tests run in stages that rest on the one before, so a stage waits for
 * its evidence before the next begins. The assistant is reached both ways: sent reads what the
 * application told it, and push sends it commands.
 */
#include "AccessibilityBusSession.h"
#include "AppLog.h"
#include "AssistantPeer.h"
#include "AudioSamples.h"
#include "BuildTreePath.h"
#include "ChildProcessReaper.h"
#include "DemoAccount.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "Platform/Linux/KeychainSecretStore.h"
#include "PrivateWindowManager.h"
#include "PulseStreams.h"
#include "Services/Auth/TokenStorage.h"
#include "SpeakPeer.h"
#include "TestServer.h"
#include "TranscribePeer.h"
#include "X11Desktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <iostream>

// The voice companion in the running application: Control+Alt+Space pressed through XTEST switches
// it on, a tone played into the test session's speaker (whose monitor is the default microphone)
// is heard and transcribed, the utterance reaches the demo server's assistant, whose answer the
// server voice speaks into the speaker (recorded from its monitor), a command the assistant pushes
// is carried out and answered, and the shortcut switches the companion off again.
namespace {

constexpr int kVoiceRoadCeilingMs = 60000;
constexpr int kVoiceRoadSignInAttempts = 6;
// Linux input key codes.
constexpr quint16 kVoiceRoadLeftCtrl = 29;
constexpr quint16 kVoiceRoadLeftAlt = 56;
constexpr quint16 kVoiceRoadSpace = 57;
constexpr quint16 kVoiceRoadReturn = 28;
const auto kVoiceRoadLayer = QStringLiteral("kestro.VoiceLayer");
const auto kVoiceRoadAuth = QStringLiteral("kestro.Auth");
const auto kVoiceRoadChannel = QStringLiteral("kestro.InstanceChannel");

// Qt events keep being processed during the wait, so this thread's server objects and child
// process output go on working. A timeout gives false and fails nothing by itself: the caller
// decides whether that matters.
bool voiceRoadWait(const std::function<bool()>& condition, int ceilingMs = kVoiceRoadCeilingMs)
{
    return QTest::qWaitFor(condition, ceilingMs);
}

// Names the first missing part, or gives an empty string when the tests can run. The bus
// connection is checked before interface() is used, because that pointer is null without a
// connection.
QString voiceRoadMissingSessionPart()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs an X11 display (run under xvfb-run)");
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("needs a session bus (run under dbus-run-session)");
    // A second instance would not log the "First instance" line that launchSignedIn waits for.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("io.kestro.Kestro")))
        return QStringLiteral("another Kestro runs on this bus");
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return QStringLiteral("needs the test session's PulseAudio (scripts/test-session)");
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        return QStringLiteral("needs parec (pulseaudio-utils)");
    return {};
}

// The names of a process's threads.
QStringList threadsOf(qint64 pid)
{
    QStringList names;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    // A thread can end between the listing and the open; its name is then left out. For a process
    // that is gone the list is empty.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return names;
}

class VoiceLayerRoadTest : public ::testing::Test
{
protected:
    // A skip or a fatal failure here keeps the test body from running, but TearDown still runs, so
    // it has to cope with a kestro that was never made.
    void SetUp() override
    {
        if (const QString missing = voiceRoadMissingSessionPart(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(reaper.isActive());
        KeychainSecretStore keychain;
        // Tokens left in the keychain could bring the application up already signed in, while
        // launchSignedIn counts on the sign-in screen. waitFor blocks until each removal is done,
        // before the application can read the store.
        for (const QString& key : TokenStorage::secretKeys())
            QCoro::waitFor(keychain.remove(TokenStorage::storedName(key)));
        ASSERT_TRUE(desktop.isAvailable()) << "the display offers no XTEST";
        DemoAccount(server).install();
        ASSERT_TRUE(server.start());
        sandbox = std::make_unique<KestroSandbox>(server);
        sandbox->setPreference(QStringLiteral("isSetupComplete"), true);
        ASSERT_TRUE(sandbox->isValid());
        log = std::make_unique<AppLog>(sandbox->logFolder());
        assistant = server.findChild<AssistantPeer*>();
        speech = server.findChild<SpeakPeer*>();
        transcription = server.findChild<TranscribePeer*>();
        // findChild gives null when the server has no child of that type; the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(assistant && speech && transcription);
    }

    void TearDown() override
    {
        // parec records until it is stopped, so a test that ends early, by a failed assertion too,
        // leaves it running for this step to end.
        if (monitor.state() != QProcess::NotRunning) {
            monitor.kill();
            monitor.waitForFinished();
        }
        if (HasFailure() && kestro)
            std::cerr << "--- kestro output ---\n" << kestro->output().toStdString() << "--- end ---\n";
    }

    // Starts the application and returns once its log reports a finished sign-in. A failed ASSERT
    // leaves just this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void launchSignedIn()
    {
        kestro = std::make_unique<KestroProcess>(*sandbox);
        ASSERT_TRUE(kestro->start());
        ASSERT_TRUE(
            voiceRoadWait([&] { return log->contains(kestro->pid(), kVoiceRoadChannel, "First instance"); }));
        quint64 window = 0;
        ASSERT_TRUE(voiceRoadWait([&] {
            // value(0) of an empty list is 0, which stands for "no window yet" and keeps the wait
            // going.
            window = desktop.windowsOf(kestro->pid()).value(0);
            return window != 0;
        }));
        const auto signedIn = [&] {
            return log->contains(kestro->pid(), kVoiceRoadAuth, QStringLiteral("AuthService: авторизован"));
        };
        // A press can come before the sign-in screen is ready for it, so Return is repeated, up to
        // 6 times with 5 seconds after each. The window is focused anew each time, as the key goes
        // to whatever has the keyboard. Once the log shows the sign-in, no further Return is sent
        // into the signed-in window.
        for (int attempt = 0; attempt < kVoiceRoadSignInAttempts && !signedIn(); ++attempt) {
            ASSERT_TRUE(desktop.focus(window));
            desktop.tap(kVoiceRoadReturn);
            voiceRoadWait(signedIn, 5000);
        }
        ASSERT_TRUE(voiceRoadWait(signedIn)) << "the sign-in did not complete";
    }

    // The same chord switches the companion on and off. Both modifiers are held around the tap of
    // Space and released afterwards; one left down would turn later key presses into other
    // shortcuts.
    void pressShortcut()
    {
        desktop.press(kVoiceRoadLeftCtrl);
        desktop.press(kVoiceRoadLeftAlt);
        desktop.tap(kVoiceRoadSpace);
        desktop.release(kVoiceRoadLeftAlt);
        desktop.release(kVoiceRoadLeftCtrl);
    }

    // Reads kestro's pid, so it may be called only after launchSignedIn has made the process.
    bool layerLogged(const QString& fragment) const
    {
        return log->contains(kestro->pid(), kVoiceRoadLayer, fragment);
    }

    // What the application sent to the assistant, picked by message type. The tests index the list
    // by order of arrival.
    QList<QJsonObject> sent(const QString& type) const { return assistant->received(type); }

    TestServer server;
    X11Desktop desktop;
    std::unique_ptr<KestroSandbox> sandbox;
    std::unique_ptr<AppLog> log;
    // Members are destroyed in reverse order: the application goes first, then the reaper, and the
    // log, sandbox and server it used go after them.
    ChildProcessReaper reaper;
    std::unique_ptr<KestroProcess> kestro;
    // Borrowed from the server, which owns them as its children; null until SetUp has found them.
    AssistantPeer* assistant = nullptr;
    SpeakPeer* speech = nullptr;
    TranscribePeer* transcription = nullptr;
    QProcess monitor;
    QTemporaryDir toneDir;
};

} // namespace

TEST_F(VoiceLayerRoadTest, TheShortcutTogglesAConversationHeardAnsweredAndSpoken)
{
    // A coding agent's session log in the home folder: the companion follows it while it is on.
    const QString agentLogs = sandbox->homeFolder() + QStringLiteral("/.claude/projects/-home-u-shop");
    ASSERT_TRUE(QDir().mkpath(agentLogs));
    {
        // The inner scope closes the file, which writes it out, before the application starts.
        // This single journal is the one counted in the "1 журналов" line expected below.
        QFile log(agentLogs + QStringLiteral("/session.jsonl"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(R"({"type":"user","cwd":"/home/u/shop","message":{"content":"почини тесты"}})"
                  "\n");
    }
    ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    pressShortcut();
    // The tone must not start before the companion listens, or its beginning would be lost.
    ASSERT_TRUE(voiceRoadWait([&] { return layerLogged(QStringLiteral("фаза: подключаюсь… → слушаю")); }))
        << "the shortcut did not switch the companion on";
    EXPECT_TRUE(layerLogged(QStringLiteral("слежу за сессиями агента: 1 журналов")));

    // What the speaker plays from here on, as its monitor hears it.
    monitor.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=kestro_speaker.monitor"), QStringLiteral("--rate=16000"),
                   QStringLiteral("--channels=1"), QStringLiteral("--format=s16le"),
                   QStringLiteral("--latency-msec=20"), QStringLiteral("--raw")});
    ASSERT_TRUE(monitor.waitForStarted());
    const QString tonePath = toneDir.filePath(QStringLiteral("utterance.wav"));
    // Two seconds at 300 Hz, well away from the 440 Hz expected of the answer, so that the
    // utterance cannot pass for the server's voice in the recording.
    ASSERT_TRUE(AudioSamples::writeToneWav(
        tonePath, AudioStreamFormat{48000, 1, AudioStreamFormat::SampleFormat::Float32}, 2.0, 300, 0.3f));
    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=kestro_speaker"), tonePath});
    // Waiting through the event loop, instead of blocking in waitForFinished, lets this process go
    // on handling events while the application listens to the tone.
    ASSERT_TRUE(voiceRoadWait([&] { return player.state() == QProcess::NotRunning; }));
    ASSERT_EQ(player.exitCode(), 0);

    ASSERT_TRUE(voiceRoadWait([&] { return !sent(QStringLiteral("utterance")).isEmpty(); }))
        << "no utterance reached the assistant";
    // The utterance went with a snapshot of the context taken for it.
    EXPECT_TRUE(layerLogged(QStringLiteral("контекст: ")));
    EXPECT_TRUE(sent(QStringLiteral("utterance"))
                    .first()
                    .value(QLatin1String("focus"))
                    .toObject()
                    .contains(QLatin1String("context_key")));
    // The utterance's own tone is behind us: from here on the speaker plays the answer.
    monitor.readAllStandardOutput();
    // A tone has no words: this text is what the demo server's transcription returns for it, and
    // the spoken answer below quotes it.
    EXPECT_EQ(sent(QStringLiteral("utterance")).first().value(QLatin1String("text")).toString(),
              QStringLiteral("Проверка диктовки"));
    // speech_done comes after the answer has been spoken, so by now the text has gone to the
    // speech peer and the sound to the speaker.
    ASSERT_TRUE(voiceRoadWait([&] { return !sent(QStringLiteral("speech_done")).isEmpty(); }))
        << "the answer was not spoken to its end";
    ASSERT_FALSE(speech->connections().isEmpty());
    EXPECT_EQ(speech->connections().first().texts.value(0), QStringLiteral("Вы сказали: Проверка диктовки"));
    // The answer has been played out; what the monitor recorded of it arrives a moment later.
    QByteArray answer;
    // The result is ignored on purpose: if less than a second of sound arrives within 5 seconds,
    // the checks below judge what there is.
    voiceRoadWait(
        [&] {
            answer += monitor.readAllStandardOutput();
            // The monitor records 16000 mono samples a second at two bytes each, so 32000 bytes
            // are one second of sound.
            return answer.size() >= 2 * 16000;
        },
        5000);
    // Taking the loudest half second leaves out the silence around the answer, which would spoil
    // the frequency measured from zero crossings.
    const auto heard = AudioSamples::loudestHalfSecond(AudioSamples::int16Samples(answer));
    ASSERT_FALSE(heard.samples.empty()) << "the monitor heard nothing";
    // Accepts 425 to 455 Hz; the 300 Hz of the played utterance lies far outside.
    EXPECT_NEAR(AudioSamples::crossingFrequency(heard.samples), 440.0, 15.0)
        << "the server voice was not heard";

    // A command the assistant pushes is carried out and answered with a fresh observation.
    assistant->push(
        int(assistant->connections().size()) - 1,
        QJsonObject{{QStringLiteral("type"), QStringLiteral("run_action")},
                    {QStringLiteral("id"), QStringLiteral("road-1")},
                    {QStringLiteral("action"), QStringLiteral("open_url")},
                    {QStringLiteral("params"),
                     QJsonObject{{QStringLiteral("url"), QStringLiteral("file://localhost/etc/passwd")}}}});
    ASSERT_TRUE(voiceRoadWait([&] { return !sent(QStringLiteral("action_result")).isEmpty(); }));
    const auto result = sent(QStringLiteral("action_result")).first();
    EXPECT_EQ(result.value(QLatin1String("reply_to")).toString(), QStringLiteral("road-1"));
    // The pushed command asks for a file: address, and a refusal is the expected outcome. A
    // refused command is still answered in full: its id comes back in reply_to, and the
    // observation is included.
    EXPECT_EQ(result.value(QLatin1String("error")).toString(), QStringLiteral("NO_PERMISSION"));
    EXPECT_TRUE(result.value(QLatin1String("observation")).isObject());

    pressShortcut();
    ASSERT_TRUE(voiceRoadWait([&] { return layerLogged(QStringLiteral("режим собеседника выключен")); }))
        << "the shortcut did not switch the companion off";
    // Utterances reach the log by their length only.
    EXPECT_FALSE(log->text().contains(QStringLiteral("Проверка диктовки")));
    // The answer was heard to its end when the speaker had played it, not at the player's deadline.
    EXPECT_FALSE(layerLogged(QStringLiteral("звук не доиграл")));
    // Off means off: no recording, no playback stream and no thread of the speech output is left.
    EXPECT_TRUE(voiceRoadWait([&] { return PulseStreams::ofProcess(kestro->pid()).isEmpty(); }))
        << PulseStreams::ofProcess(kestro->pid()).join(QLatin1Char(' ')).toStdString();
    // Linux keeps 15 characters of a thread's name, so this is the cut form that the comm file
    // shows. The wait is needed because threads and streams may end a little after the log says
    // the companion is off.
    EXPECT_TRUE(
        voiceRoadWait([&] { return !threadsOf(kestro->pid()).contains(QStringLiteral("kestro.speech-o")); }));
}

// The assistant sees the application in front as the UI actuator reads it: a server "observe"
// is answered with the numbered tree of a real Qt window over the accessibility bus, and an
// action on one of its numbers reaches that window and comes back with the next observation.
TEST_F(VoiceLayerRoadTest, TheAssistantObservesAndOperatesTheApplicationInFront)
{
    // Window manager and accessibility bus are both up before the application and the fixture
    // window start, so that each finds them there. start() returns the reason for a failure, and
    // an empty string on success.
    PrivateWindowManager windowManager;
    const QString failure = windowManager.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    AccessibilityBusSession a11y;
    a11y.start();
    ASSERT_TRUE(AccessibilityBusSession::isBusRegistered());
    ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    pressShortcut();
    // The connection's index is taken from the size of this list below; with an empty list it
    // would be -1.
    ASSERT_TRUE(voiceRoadWait([&] { return !assistant->connections().isEmpty(); }))
        << "the companion did not reach the assistant";

    QProcess fixture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes Qt publish the window's accessibility tree without waiting for an assistive tool to
    // announce itself on the bus.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    fixture.setProcessEnvironment(environment);
    fixture.start(buildTreePath(KESTRO_UI_FIXTURE), {QStringLiteral("not-a-secret")});
    QByteArray said;
    // Output may arrive in pieces, so it is gathered in `said`, and the newline is part of the
    // match: "clicked OK" counts once its line is complete. The buffer is never emptied, so a line
    // that came earlier is found as well.
    const auto fixtureSaid = [&](const QByteArray& line) {
        return voiceRoadWait([&] {
            said += fixture.readAllStandardOutput();
            return said.contains(line + '\n');
        });
    };
    ASSERT_TRUE(fixtureSaid("ready"));
    quint64 window = 0;
    ASSERT_TRUE(voiceRoadWait([&] {
        window = desktop.windowsOf(fixture.processId()).value(0);
        return window != 0;
    }));
    // The observation describes the application in front, so the fixture has to have the focus
    // before the first request.
    ASSERT_TRUE(desktop.focus(window));

    const int connection = int(assistant->connections().size()) - 1;
    QJsonObject observation;
    int asked = 0;
    // The window's tree reaches the bus a little after the window itself.
    ASSERT_TRUE(voiceRoadWait([&] {
        // Each try gets an id of its own: road-observe-1, then road-observe-2. Comparing reply_to
        // with it keeps a late answer to an earlier try from being taken for the current one.
        const QString id = QStringLiteral("road-observe-%1").arg(++asked);
        assistant->push(connection, QJsonObject{{QStringLiteral("type"), QStringLiteral("observe")},
                                                {QStringLiteral("id"), id}});
        voiceRoadWait([&] { return sent(QStringLiteral("observation")).size() == asked; }, 10000);
        // On the second try `asked` is 2 and the answer is element 1. If none came within 10
        // seconds, value() gives an empty object, the condition fails and the next try asks again.
        observation = sent(QStringLiteral("observation")).value(asked - 1);
        return observation.value(QLatin1String("reply_to")).toString() == id &&
               observation.value(QLatin1String("tree")).toString().contains(QLatin1String("Button \"OK\""));
    })) << observation.value(QLatin1String("tree")).toString().toStdString();
    EXPECT_EQ(observation.value(QLatin1String("window")).toString(), QStringLiteral("UI fixture"));
    EXPECT_GT(observation.value(QLatin1String("elements")).toInt(), 3);
    EXPECT_FALSE(observation.contains(QLatin1String("error")));

    const QRegularExpression ok(QStringLiteral("\\[(\\d+)\\] Button \"OK\""));
    // A tree line such as `[7] Button "OK"` gives 7. Without a match the captured text is empty
    // and converts to 0, which the next assertion rejects.
    const int number = ok.match(observation.value(QLatin1String("tree")).toString()).captured(1).toInt();
    ASSERT_GT(number, 0);
    assistant->push(connection,
                    QJsonObject{{QStringLiteral("type"), QStringLiteral("run_action")},
                                {QStringLiteral("id"), QStringLiteral("road-press")},
                                {QStringLiteral("action"), QStringLiteral("press")},
                                {QStringLiteral("params"), QJsonObject{{QStringLiteral("el"), number}}}});
    // The fixture itself reports the click, so this shows that the press reached the window,
    // independently of what the application answers.
    EXPECT_TRUE(fixtureSaid("clicked OK"));
    ASSERT_TRUE(voiceRoadWait([&] { return !sent(QStringLiteral("action_result")).isEmpty(); }));
    const QJsonObject result = sent(QStringLiteral("action_result")).constLast();
    EXPECT_EQ(result.value(QLatin1String("reply_to")).toString(), QStringLiteral("road-press"));
    EXPECT_TRUE(result.value(QLatin1String("ok")).toBool())
        << result.value(QLatin1String("error")).toString().toStdString();
    // The result carries a new observation under the action's own id, so the assistant sees the
    // window after the press without asking again.
    const QJsonObject after = result.value(QLatin1String("observation")).toObject();
    EXPECT_EQ(after.value(QLatin1String("reply_to")).toString(), QStringLiteral("road-press"));
    EXPECT_TRUE(after.value(QLatin1String("tree")).toString().contains(QLatin1String("Button \"OK\"")));

    pressShortcut();
    // An EXPECT, not an ASSERT: a failure here must not skip the two steps that end the fixture
    // and then the accessibility session it is connected to.
    EXPECT_TRUE(voiceRoadWait([&] { return layerLogged(QStringLiteral("режим собеседника выключен")); }));
    AccessibilityBusSession::stop(fixture);
    a11y.finish();
}

#include "AppLog.h"
#include "AudioSamples.h"
#include "ChildProcessReaper.h"
#include "DemoAccount.h"
#include "EndToEndSession.h"
#include "HeldDictation.h"
#include "KestroProcess.h"
#include "KestroSandbox.h"
#include "OidcPeer.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"
#include "TestServer.h"
#include "TextClient.h"
#include "TranscribePeer.h"
#include "X11Desktop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <vector>

// The application from the outside: the kestro executable with private folders, against an
// in-process test server with the demo account, driven like a user drives it: a click-to-focus
// window manager's focus, keys through XTEST, sound into the test session's speaker (whose monitor
// is the default microphone), and the desktop's browser (here the test browser, first on PATH as
// xdg-open) that hands the sign-in redirect to a second kestro process.
namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

constexpr int kCeilingMs = 60000;
constexpr int kLoginAttemptMs = 5000;
constexpr int kLoginAttempts = 6;
// Linux input key codes: Right Ctrl, watched as a modifier, and Return.
constexpr quint16 kPushToTalkKeyCode = 97;
constexpr quint16 kReturnKeyCode = 28;
// The demo server's running transcript is complete after six chunks of audio.
constexpr int kTranscriptChunks = 6;
// A tone whose pitch the server's audio is checked for: long enough that its last half second is
// the tone, whatever the start chime, late on a busy machine, lies over.
constexpr double kPitchedToneSeconds = 2.0;
// A tone that only has to be a sound within the dictation: the key stays held until the six chunks
// have arrived and the application has read the transcript, however long the chunks are.
constexpr double kShortToneSeconds = 0.2;
const auto kTransformPath = QStringLiteral("/api/text/transform");
const auto kInstanceChannel = QStringLiteral("kestro.InstanceChannel");
const auto kAuth = QStringLiteral("kestro.Auth");
const auto kOverlayState = QStringLiteral("kestro.OverlayState");
const auto kRootScenes = QStringLiteral("kestro.RootScenes");
const auto kControlStyle = QStringLiteral("kestro.ControlStyle");

using namespace EndToEndSession;

// Waits with the event loop running: the test server lives on this thread.
bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs)
{
    return QTest::qWaitFor(condition, ceilingMs);
}

// Whether `wanted` occur in `items` in this order, other items in between allowed.
bool inOrder(const QStringList& items, const QStringList& wanted)
{
    qsizetype next = 0;
    for (const QString& item : items) {
        if (next < wanted.size() && item == wanted.at(next)) {
            ++next;
        }
    }
    return next == wanted.size();
}

// One process's log lines, as "<category>: <message>", in the order it wrote them.
QStringList linesOf(const AppLog& log, qint64 pid)
{
    QStringList lines;
    const QRegularExpression line(QStringLiteral("^\\S+ (\\d+) \\S (\\S+: .*)$"));
    for (const QString& text : log.text().split(QLatin1Char('\n'))) {
        if (const auto match = line.match(text); match.hasMatch() && match.captured(1).toLongLong() == pid) {
            lines.append(match.captured(2));
        }
    }
    return lines;
}

QJsonArray historyRecords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).array();
}

class DictationRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = missingPart(); !missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(reaper.isActive());
        ASSERT_TRUE(forgetStoredSession());
        ASSERT_TRUE(desktop.isAvailable()) << "the display offers no XTEST";
        DemoAccount(server).install();
        const Result<void, QString> started = server.start();
        ASSERT_TRUE(started) << started.error().toStdString();
        sandbox = std::make_unique<KestroSandbox>(server);
        sandbox->finishSetup(kPushToTalkKeyCode, true);
        ASSERT_TRUE(sandbox->isValid());
        log = std::make_unique<AppLog>(sandbox->logFolder());
    }

    void TearDown() override
    {
        if (HasFailure() && kestro) {
            std::cerr << "--- kestro output ---\n" << kestro->output().toStdString() << "--- end ---\n";
        }
    }

    // Starts the first instance and waits until it holds the instance channel.
    void launch()
    {
        kestro = std::make_unique<KestroProcess>(*sandbox);
        ASSERT_TRUE(kestro->start());
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), kInstanceChannel, "First instance");
        })) << kestro->output().toStdString();
    }

    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(pressSignIn());
        ASSERT_TRUE(waitUntil([&] {
            return log->contains(kestro->pid(), kAuth, QStringLiteral("AuthService: авторизован"));
        })) << "the sign-in did not complete";
    }

    // Focuses kestro's main window and presses Return on its sign-in screen, whose sign-in button
    // is the default; the screen may still be on its way, so the key is pressed again until the
    // application starts a sign-in.
    void pressSignIn()
    {
        quint64 window = 0;
        ASSERT_TRUE(waitUntil([&] {
            const QList<quint64> windows = desktop.windowsOf(kestro->pid());
            window = windows.value(0);
            return !windows.isEmpty();
        })) << "kestro shows no window";
        const auto signInStarted = [&] {
            return log->contains(kestro->pid(), kAuth,
                                 QStringLiteral("AuthService: открываем OAuth session"));
        };
        for (int attempt = 0; attempt < kLoginAttempts && !signInStarted(); ++attempt) {
            ASSERT_TRUE(desktop.focus(window));
            desktop.tap(kReturnKeyCode);
            waitUntil(signInStarted, kLoginAttemptMs);
        }
        ASSERT_TRUE(signInStarted()) << "Return on the main window started no sign-in";
    }

    // Starts the text client and gives its window the keyboard focus.
    void focusTextClient()
    {
        client = std::make_unique<TextClient>();
        ASSERT_TRUE(client->start());
        ASSERT_TRUE(waitUntil([&] { return client->window() && desktop.isViewable(*client->window()); }))
            << client->errors().toStdString();
        ASSERT_TRUE(desktop.focus(*client->window()));
    }

    // Finds the server's transcription endpoint and writes the tone every dictation plays.
    void prepareDictation(double toneSeconds)
    {
        transcription = server.findChild<TranscribePeer*>();
        ASSERT_NE(transcription, nullptr);
        const AudioStreamFormat toneFormat{48000, 1, SampleFormat::Float32};
        tonePath = toneDir.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(AudioSamples::writeToneWav(tonePath, toneFormat, toneSeconds, 440, 0.1f));
    }

    // One dictation into the focused application, the server's `session`-th: the push-to-talk key
    // held while the tone plays into the speaker, released once the running transcript is complete
    // and the application has read it: it pastes the transcript it holds when the key goes up.
    void dictate(int session)
    {
        HeldDictation::run(
            *transcription, session, tonePath, kTranscriptChunks, [&] { desktop.press(kPushToTalkKeyCode); },
            [&] { desktop.release(kPushToTalkKeyCode); }, kCeilingMs);
    }

    qsizetype overlaysDone() const
    {
        return log->messages(kestro->pid(), kOverlayState).count(QStringLiteral("overlay done"));
    }

    bool overlayHidden() const
    {
        const QStringList states = log->messages(kestro->pid(), kOverlayState);
        return !states.isEmpty() && states.last() == QLatin1String("overlay hidden");
    }

    TestServer server;
    X11Desktop desktop;
    std::unique_ptr<KestroSandbox> sandbox;
    std::unique_ptr<AppLog> log;
    // Before the processes: it ends what they leave behind once they are gone, while the sandbox
    // still exists.
    ChildProcessReaper reaper;
    std::unique_ptr<KestroProcess> kestro;
    std::unique_ptr<TextClient> client;
    TranscribePeer* transcription = nullptr;
    QTemporaryDir toneDir;
    QString tonePath;
};

} // namespace

// Sign-in through the browser and the scheme handler, then one dictation: the push-to-talk key
// held in another application while a tone plays, released, and the server's text pasted there,
// with the overlay through listening, processing and done and the dictation in the history.
TEST_F(DictationRoadTest, SignInThenDictateIntoAnotherApplication)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    EXPECT_EQ(server.oidc().tokenCalls(QStringLiteral("authorization_code")), 1);
    EXPECT_TRUE(kestro->output().contains(
        QStringLiteral("получен URL от дубликата → kestro://oauth/callback").toUtf8()));

    ASSERT_NO_FATAL_FAILURE(focusTextClient());
    ASSERT_NO_FATAL_FAILURE(prepareDictation(kPitchedToneSeconds));
    ASSERT_NO_FATAL_FAILURE(dictate(0));

    // The demo server's final transcript, as its text transform hands it back for pasting.
    const QString expected = QStringLiteral("Проверка диктовки.");
    ASSERT_TRUE(waitUntil([&] { return client->text() == expected; })) << client->text().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return log->contains(kestro->pid(), kOverlayState, QStringLiteral("overlay done")); }));
    const QStringList states = log->messages(kestro->pid(), kOverlayState);
    EXPECT_TRUE(inOrder(states, {"overlay listening", "overlay processing", "overlay done"}))
        << states.join(QStringLiteral(", ")).toStdString();

    // The history is written on a thread of its own, just after the paste.
    ASSERT_TRUE(waitUntil([&] { return historyRecords(sandbox->historyFile()).size() == 1; }));
    const QJsonArray records = historyRecords(sandbox->historyFile());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).toObject().value(QLatin1String("text")).toString(), expected);

    const TranscribePeer::Session& session = transcription->sessions().at(0);
    EXPECT_TRUE(session.ended);
    EXPECT_FALSE(session.malformedChunk);
    // The tone's end: the application's start chime, when it comes late on a busy machine, lies
    // over the tone's beginning.
    const std::vector<qint16> tone =
        AudioSamples::lastHalfSecondOfSound(AudioSamples::int16Samples(session.audio), 1000);
    ASSERT_FALSE(tone.empty()) << "the server received no tone";
    EXPECT_NEAR(AudioSamples::crossingFrequency(tone), 440.0, 10.0);

    // Neither the sign-in code nor a token reaches the log or the output.
    const QString written = log->text() + QString::fromUtf8(kestro->output());
    QStringList secrets = server.oidc().validAccessTokens();
    for (const RecordedRequest& exchange :
         server.requests(QLatin1String(OidcPeer::kIssuerPath) + QStringLiteral("/token"))) {
        secrets << exchange.form().value(QStringLiteral("code"));
    }
    secrets.removeAll(QString());
    ASSERT_FALSE(secrets.isEmpty());
    for (const QString& secret : std::as_const(secrets)) {
        EXPECT_FALSE(written.contains(secret)) << "a sign-in secret was written out";
    }
}

// Started again, the application finds the stored session and opens on the main screen: a signed-in
// user never sees the sign-in screen on the way.
TEST_F(DictationRoadTest, ARestartOpensSignedInWithoutPassingTheSignInScreen)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitUntil(sessionIsStored)) << "the session never reached the Secret Service";
    kestro.reset();
    ASSERT_TRUE(waitUntil(instanceChannelIsFree));

    ASSERT_NO_FATAL_FAILURE(launch());
    const qint64 pid = kestro->pid();
    ASSERT_TRUE(waitUntil([&] { return !log->messages(pid, kRootScenes).isEmpty(); }));

    EXPECT_TRUE(log->contains(pid, kAuth, QStringLiteral("AuthService: восстановлена сессия")));
    EXPECT_EQ(log->messages(pid, kRootScenes).first().toStdString(), "showing the main screen");
}

// The style sheet of scroll bars and menus costs every widget its first picture: the sign-in screen,
// which shows neither, is drawn before it comes; the main screen, which shows scroll bars, after.
TEST_F(DictationRoadTest, TheSignInScreenComesBeforeTheStyleSheetOfScrollBarsAndMenusAndTheMainScreenAfterIt)
{
    const QString sheetInPlace =
        kControlStyle + QStringLiteral(": the style sheet of scroll bars and menus is in place");
    ASSERT_NO_FATAL_FAILURE(launch());
    qint64 pid = kestro->pid();
    ASSERT_TRUE(waitUntil([&] { return linesOf(*log, pid).contains(sheetInPlace); }))
        << linesOf(*log, pid).join('\n').toStdString();
    EXPECT_TRUE(inOrder(linesOf(*log, pid),
                        {kRootScenes + QStringLiteral(": showing the sign-in screen"), sheetInPlace}))
        << linesOf(*log, pid).join('\n').toStdString();
    EXPECT_EQ(linesOf(*log, pid).count(sheetInPlace), 1);

    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_TRUE(waitUntil(sessionIsStored)) << "the session never reached the Secret Service";
    kestro.reset();
    ASSERT_TRUE(waitUntil(instanceChannelIsFree));
    ASSERT_NO_FATAL_FAILURE(launch());
    pid = kestro->pid();
    ASSERT_TRUE(waitUntil([&] { return !log->messages(pid, kRootScenes).isEmpty(); }));
    EXPECT_TRUE(inOrder(linesOf(*log, pid),
                        {sheetInPlace, kRootScenes + QStringLiteral(": showing the main screen")}))
        << linesOf(*log, pid).join('\n').toStdString();
}

// Four dictations in one launch into the same application: a plain one, one whose voice command
// the server's transform carries out, one whose transform the server fails (the text is pasted as
// heard), and a good one after that failure. Each opens its transcription socket with the user's
// token, each reaches the history, and the application keeps running through all of them.
TEST_F(DictationRoadTest, SeveralDictationsInOneLaunchAndAGoodOneAfterAFailedOne)
{
    struct Step
    {
        const char* heard;
        bool transformFails;
        const char* pasted;
    };
    const std::vector<Step> steps = {
        {"Проверка диктовки", false, "Проверка диктовки."},
        {"Сделай кратко первая мысль и вторая", false, "Первая мысль и вторая."},
        {"Проверка диктовки", true, "Проверка диктовки"},
        {"Проверка диктовки", false, "Проверка диктовки."},
    };
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(signIn());
    ASSERT_NO_FATAL_FAILURE(focusTextClient());
    ASSERT_NO_FATAL_FAILURE(prepareDictation(kShortToneSeconds));

    QString expected;
    for (int index = 0; index < int(steps.size()); ++index) {
        const Step& step = steps.at(size_t(index));
        const QString heard = QString::fromUtf8(step.heard);
        TranscribePeer::Script script;
        script.transcriptsAfterChunks = {{kTranscriptChunks, heard}};
        script.finalTranscript = heard;
        transcription->setScript(script);
        if (step.transformFails) {
            server.route(
                "POST", kTransformPath,
                [](const RecordedRequest&) {
                    return ScriptedResponse::json(500, QJsonObject{{"error", "internal"}});
                },
                TestServer::Access::BearerRequired);
        } else {
            server.route("POST", kTransformPath, &DemoAccount::transform, TestServer::Access::BearerRequired);
        }

        ASSERT_NO_FATAL_FAILURE(dictate(index)) << "dictation " << index;
        expected += QString::fromUtf8(step.pasted);
        ASSERT_TRUE(waitUntil([&] { return client->text() == expected; }))
            << "dictation " << index << ": " << client->text().toStdString();
        // The next press waits until the overlay has gone, as a user's would: the push-to-talk key
        // is paused around each paste, whose own Ctrl would otherwise count as a press.
        ASSERT_TRUE(waitUntil([&] { return overlaysDone() >= index + 1 && overlayHidden(); }))
            << "dictation " << index;
        ASSERT_TRUE(kestro->isRunning()) << "dictation " << index;
    }

    ASSERT_EQ(transcription->sessions().size(), qsizetype(steps.size()));
    for (const TranscribePeer::Session& session : transcription->sessions()) {
        EXPECT_TRUE(session.ended);
        EXPECT_FALSE(session.malformedChunk);
    }
    const QList<RecordedRequest> transforms = server.requests(kTransformPath);
    ASSERT_EQ(transforms.size(), qsizetype(steps.size()));
    for (const RecordedRequest& transform : transforms) {
        EXPECT_TRUE(server.isTokenAccepted(TestServer::bearerToken(transform)));
    }
    const QJsonObject commanded = transforms.at(1).jsonObject().value_or(QJsonObject());
    EXPECT_EQ(commanded.value("command").toObject().value("name").toString(), QStringLiteral("summary"));
    EXPECT_EQ(commanded.value("text").toString(), QStringLiteral("первая мысль и вторая"));

    // Newest first.
    // The history is written on a thread of its own, just after the paste.
    ASSERT_TRUE(
        waitUntil([&] { return historyRecords(sandbox->historyFile()).size() == qsizetype(steps.size()); }));
    const QJsonArray records = historyRecords(sandbox->historyFile());
    ASSERT_EQ(records.size(), qsizetype(steps.size()));
    for (int index = 0; index < int(steps.size()); ++index) {
        EXPECT_EQ(records.at(records.size() - 1 - index).toObject().value(QLatin1String("text")).toString(),
                  QString::fromUtf8(steps.at(size_t(index)).pasted));
    }
}

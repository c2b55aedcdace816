/*
 * Drives one launched application with synthetic key presses, window activation and sound, and
 * judges its progress from its log, its windows and what the transcription peer has received.
 * launchSignedIn comes first, because it creates the process and the watchdog the later steps rely
 * on; activate and dictate follow, and stop takes both down. Nearly every step triggers something
 * and then waits in waitUntil, which also gives the server on this thread its turn. The launch,
 * activation and dictation steps fail through gtest's fatal assertions, which return only from the
 * current function, so callers wrap them in ASSERT_NO_FATAL_FAILURE.
 */
#include "DesktopRun.h"

#include "AudioSamples.h"
#include "EndToEndSession.h"
#include "KestroSandbox.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace {

using SampleFormat = AudioStreamFormat::SampleFormat;

// Shared by the tone's samples and by the rate and channel arguments given to pacat; its float32le
// argument is written out separately, so a change of sample format has to be made in both places.
constexpr AudioStreamFormat kToneFormat{48000, 1, SampleFormat::Float32};

} // namespace

// Server and sandbox are kept by reference and must outlive this object. The peer is looked up
// among the server's children and may be null here; launchSignedIn asserts that it was found.
DesktopRun::DesktopRun(TestServer& server, KestroSandbox& sandbox)
    : m_server(server), m_sandbox(sandbox), m_log(std::make_unique<AppLog>(sandbox.logFolder())),
      m_transcription(server.findChild<TranscribePeer*>()),
      m_tone(AudioSamples::sineFloat(kToneFormat, kToneSeconds, 440, 0.1f))
{}

DesktopRun::~DesktopRun() = default;

// The watchdog goes first: the application's exit is then not measured as a stall, and a stall
// already recorded can't cut short the wait below. That wait lets the next launch become the first
// instance again; its result is ignored.
void DesktopRun::stop(bool failed)
{
    if (failed && m_kestro) {
        std::cerr << "--- kestro output ---\n" << m_kestro->output().toStdString() << "--- end ---\n";
    }
    m_watchdog.reset();
    m_kestro.reset();
    static_cast<void>(waitUntil(EndToEndSession::instanceChannelIsFree, kCeilingMs));
}

// False means the ceiling passed or a stall was seen, even if the condition holds by then. After a
// stall every further wait fails at once, until stop drops the watchdog. The condition is tested
// before the deadline, so it is evaluated at least once.
bool DesktopRun::waitUntil(const std::function<bool()>& condition, int ceilingMs)
{
    const QDeadlineTimer deadline(ceilingMs);
    QTimer wake;
    wake.start(kWakeMs);
    while (!condition() && !hasStalled()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // Blocks until some event arrives; the repeating timer bounds that sleep, so the condition
        // and the deadline are looked at again.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // processEvents leaves deferred deletions pending when no event loop is running, so
        // objects released with deleteLater are destroyed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return !hasStalled();
}

bool DesktopRun::hasStalled() const
{
    // Without a watchdog nothing counts as a stall, so start-up and sign-in are exempt. The limit
    // itself still passes: 250 ms is allowed, 251 ms is not.
    return m_watchdog && m_watchdog->longestStall() > kLongestAllowedStall;
}

std::string DesktopRun::stallNote() const
{
    return hasStalled() ? "; " + m_watchdog->longestStallReport().toStdString() : std::string();
}

void DesktopRun::launchSignedIn()
{
    ASSERT_NE(m_transcription, nullptr);
    // Read before the launch, so that it tells which screen this process will start on.
    const bool signedIn = EndToEndSession::sessionIsStored();
    m_kestro = std::make_unique<KestroProcess>(m_sandbox);
    ASSERT_TRUE(m_kestro->start());
    ASSERT_TRUE(waitUntil([&] {
        return m_log->contains(m_kestro->pid(), kInstanceChannel, "First instance");
    })) << m_kestro->output().toStdString();
    // Its first window is the largest; an overlay that shows for a moment at the start is smaller.
    quint64 window = 0;
    ASSERT_TRUE(waitUntil([&] {
        window = m_x.windowsOf(m_kestro->pid()).value(0);
        const std::optional<QRect> frame = window != 0 ? m_x.geometry(window) : std::nullopt;
        return frame && frame->width() >= kSmallestWindowWidth;
    })) << "kestro shows no window";
    if (!signedIn) {
        ASSERT_NO_FATAL_FAILURE(signIn(window));
    }
    ASSERT_TRUE(waitUntil([&] {
        return m_log->messages(m_kestro->pid(), kRootScenes)
            .contains(QStringLiteral("showing the main screen"));
    })) << m_log->messages(m_kestro->pid(), kRootScenes).join(QStringLiteral(", ")).toStdString();
    m_watchdog = std::make_unique<EventLoopWatchdog>(m_kestro->pid(), window);
    ASSERT_TRUE(m_watchdog->isRunning());
    ASSERT_TRUE(waitUntil([&] { return m_watchdog->hasAnswered(); })) << "kestro's window answers no ping";
}

// Return on the sign-in screen, whose sign-in button is the default, until a sign-in starts.
void DesktopRun::signIn(quint64 window)
{
    const auto signInStarted = [&] {
        return m_log->contains(m_kestro->pid(), kAuth,
                               QStringLiteral("AuthService: открываем OAuth session"));
    };
    // Six attempts of 5 s each give the sign-in up to 30 s to start. The result of the inner wait
    // is dropped because the loop condition reads the log again.
    for (int attempt = 0; attempt < kLoginAttempts && !signInStarted(); ++attempt) {
        ASSERT_NO_FATAL_FAILURE(activate(window));
        m_x.tap(kReturnKeyCode);
        waitUntil(signInStarted, kLoginAttemptMs);
    }
    ASSERT_TRUE(signInStarted()) << "Return on the main window started no sign-in";
    ASSERT_TRUE(waitUntil([&] {
        return m_log->contains(m_kestro->pid(), kAuth, QStringLiteral("AuthService: авторизован"));
    })) << "the sign-in did not complete";
}

void DesktopRun::activate(quint64 window)
{
    m_x.requestActivation(window);
    ASSERT_TRUE(waitUntil([&] { return m_x.activeWindow() == window; }))
        << "the window manager did not activate window " << window << " (the active one is "
        << m_x.activeWindow() << ")" << stallNote();
}

void DesktopRun::dictate(quint16 key, bool untilHidden, const std::function<void()>& whileHeld)
{
    // The number of sessions so far is the index of the next one: with two recorded, this
    // dictation is value(2), which yields an empty session until it exists. No other session may
    // be about to open. The two counts below are likewise taken before the press, so that earlier
    // dictations' log lines don't satisfy the final wait.
    const qsizetype session = m_transcription->sessions().size();
    const qsizetype overlaysBefore = overlaysDone();
    const qsizetype watchesBefore = keyWatches();
    // The player waits on the speaker from before the press, so that the tone plays as soon as
    // the session has started; it plays what it reads and ends once that has played out, from
    // a short buffer (a long one would be waited out after the tone).
    QProcess player;
    player.start(QStringLiteral("pacat"),
                 {QStringLiteral("--playback"), QStringLiteral("--device=kestro_speaker"),
                  QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                  QStringLiteral("--format=float32le"),
                  QStringLiteral("--rate=%1").arg(kToneFormat.sampleRate),
                  QStringLiteral("--channels=%1").arg(kToneFormat.channelCount)});
    m_x.press(key);
    ASSERT_TRUE(waitUntil([&] {
        return m_transcription->sessions().value(session).messageTypes.contains(
            QStringLiteral("start_session"));
    })) << "no transcription session started"
        << stallNote();
    ASSERT_TRUE(waitUntil([&] { return player.state() == QProcess::Running; }))
        << "the player did not start" << stallNote() << ": " << player.readAllStandardError().toStdString();
    player.write(m_tone);
    // End of input lets the player exit once the tone has played out. Its exit is awaited through
    // waitUntil rather than a blocking QProcess call, which would keep the server from answering
    // meanwhile.
    player.closeWriteChannel();
    ASSERT_TRUE(waitUntil([&] { return player.state() == QProcess::NotRunning; })) << stallNote();
    ASSERT_EQ(player.exitCode(), 0) << player.readAllStandardError().toStdString();
    // The application pastes the transcript it holds when the key goes up: it must have read the
    // complete one by then.
    ASSERT_TRUE(waitUntil([&] {
        const TranscribePeer::Session current = m_transcription->sessions().value(session);
        // Equal counts alone are not enough: they can also match between two chunks, while the
        // transcript is still growing.
        return current.chunkCount >= kTranscriptChunks && current.transcriptsHeard == current.transcriptsSent;
    })) << "the recording stopped early"
        << stallNote();
    if (whileHeld) {
        ASSERT_NO_FATAL_FAILURE(whileHeld());
    }
    m_x.release(key);
    ASSERT_TRUE(waitUntil([&] {
        // The done count must grow first, since the last overlay state could still be the hidden
        // one left by the previous dictation.
        return overlaysDone() > overlaysBefore &&
               (untilHidden ? overlayHidden() : keyWatches() > watchesBefore);
    })) << "the overlay did not finish"
        << stallNote() << ": "
        << m_log->messages(m_kestro->pid(), kOverlayState).join(QStringLiteral(", ")).toStdString();
}

qsizetype DesktopRun::keyWatches() const
{
    const QStringList messages = m_log->messages(m_kestro->pid(), kHotkey);
    return std::count_if(messages.begin(), messages.end(), [](const QString& message) {
        return message.startsWith(QLatin1String("Watching the push-to-talk key"));
    });
}

qsizetype DesktopRun::overlaysDone() const
{
    return m_log->messages(m_kestro->pid(), kOverlayState).count(QStringLiteral("overlay done"));
}

bool DesktopRun::overlayHidden() const
{
    const QStringList states = m_log->messages(m_kestro->pid(), kOverlayState);
    // Only the latest state counts, and an empty log is not taken as hidden.
    return !states.isEmpty() && states.last() == QLatin1String("overlay hidden");
}

QString DesktopRun::startSpeakerListener(QProcess& listener)
{
    // The recorded sound is discarded; left on the pipe, it would pile up in QProcess's buffer for
    // as long as the listener runs.
    listener.setStandardOutputFile(QProcess::nullDevice());
    listener.start(QStringLiteral("parec"), {QStringLiteral("--device=kestro_speaker.monitor"),
                                             QStringLiteral("--latency-msec=10"), QStringLiteral("--raw")});
    return listener.waitForStarted() ? QString()
                                     : QStringLiteral("parec did not start: ") + listener.errorString();
}

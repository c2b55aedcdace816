#pragma once

#include "AppLog.h"
#include "EventLoopWatchdog.h"
#include "KestroProcess.h"
#include "X11Desktop.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class KestroSandbox;
class TestServer;
class TranscribePeer;

// The application run on a desktop by a user: launched in a sandbox against the test server,
// signed in the first time (the session then stays in the test session's Secret Service), its event
// loop watched through its main window from the moment it shows the main screen, and dictations
// made with a push-to-talk key held while a tone plays into the test session's speaker.
class DesktopRun
{
public:
    DesktopRun(TestServer& server, KestroSandbox& sandbox);
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    // Launches the application, signs in unless a session is stored, and starts the watchdog.
    void launchSignedIn();
    // Ends the application; its output goes to the failure output when the test failed.
    void stop(bool failed);

    // Waits until the condition holds or the application's event loop has stalled. The wait sleeps
    // in this thread's event dispatcher, so the test server, which lives on this thread, answers
    // each message as it comes; a timer wakes it for what no event announces.
    bool waitUntil(const std::function<bool()>& condition, int ceilingMs = kCeilingMs);
    bool hasStalled() const;
    // The longest stall, when it was longer than allowed, for a failure message.
    std::string stallNote() const;

    // Asks the window manager to activate the window, as a click on its task button does.
    void activate(quint64 window);

    // One dictation into the active application with the key held (a Linux input key code) while
    // the tone plays and released once the running transcript is complete. The dictation ends once
    // the application watches the key again after its paste, while the done overlay still shows,
    // as a user's quick next press would find it, or, with untilHidden, once the overlay has gone.
    // The check, when given, runs while the key is held.
    void dictate(quint16 key, bool untilHidden, const std::function<void()>& whileHeld = {});

    // The speaker is a null sink: while no client asks it for a short latency it mixes up to two
    // seconds ahead of the clock, and a tone played into it then reaches its monitor, the
    // application's microphone, that much later. A recorder on the monitor asking for 10 ms keeps
    // it at the clock, as a sound card keeps its sink. An error says why it did not start.
    static QString startSpeakerListener(QProcess& listener);

    qsizetype keyWatches() const;
    qsizetype overlaysDone() const;
    bool overlayHidden() const;

    X11Desktop& x() { return m_x; }
    AppLog& log() { return *m_log; }
    KestroProcess& kestro() { return *m_kestro; }
    EventLoopWatchdog& watchdog() { return *m_watchdog; }

    static constexpr int kCeilingMs = 30000;

private:
    void signIn(quint64 window);

    static constexpr int kLoginAttemptMs = 5000;
    static constexpr int kLoginAttempts = 6;
    // How often a wait looks again at what no event of this process announces: the application's
    // log, the display, the text applications' text, the watchdog.
    static constexpr int kWakeMs = 10;
    static constexpr quint16 kReturnKeyCode = 28;
    // Narrower than the main window's smallest width, wider than any overlay.
    static constexpr int kSmallestWindowWidth = 600;
    // The demo server's running transcript is complete after six chunks of audio. The key stays
    // held until the six have arrived and the application has read that transcript, however long
    // the chunks are (one fragment of the sound server each), so the tone only has to be a sound
    // within the dictation.
    static constexpr int kTranscriptChunks = 6;
    static constexpr double kToneSeconds = 0.2;
    // Longer than any turn of a healthy event loop, short enough that a user notices it.
    static constexpr std::chrono::milliseconds kLongestAllowedStall{250};
    static inline const QString kInstanceChannel = QStringLiteral("kestro.InstanceChannel");
    static inline const QString kAuth = QStringLiteral("kestro.Auth");
    static inline const QString kOverlayState = QStringLiteral("kestro.OverlayState");
    static inline const QString kHotkey = QStringLiteral("kestro.Hotkey");
    static inline const QString kRootScenes = QStringLiteral("kestro.RootScenes");

    TestServer& m_server;
    KestroSandbox& m_sandbox;
    X11Desktop m_x;
    std::unique_ptr<AppLog> m_log;
    std::unique_ptr<KestroProcess> m_kestro;
    std::unique_ptr<EventLoopWatchdog> m_watchdog;
    TranscribePeer* m_transcription = nullptr;
    QByteArray m_tone;
};

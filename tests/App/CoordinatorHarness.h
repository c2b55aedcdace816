/*
 * Builds an AppCoordinator with everything it needs, so that a test can drive it through fake
 * keys, windows and clipboard and watch the results. The members are wired by reference in
 * declaration order: the preferences are filled first, then come the platform fakes, the account,
 * the recording and the history, and the coordinator is last. Construction neither signs in nor
 * attaches the services; a test calls signIn() if it wants an account, and attach() to hand the
 * services over. The test server and its transcription peer are shared by all harnesses in the
 * process.
 */
#pragma once

#include "ApiTestServer.h"
#include "App/AppCoordinator.h"
#include "App/CoordinatorPlatform.h"
#include "App/PastePipeline.h"
#include "AudioSamples.h"
#include "Core/NotificationCenter.h"
#include "Platform/Accessibility.h"
#include "Platform/CachedSecretStore.h"
#include "Platform/CopyChordSending.h"
#include "Platform/DesktopEntryIndex.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeCompositorStatus.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Fake/MemorySecretStore.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Platform/FakeX11/FakeKeyEventSource.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/Overlay/X11OverlayWindowHints.h"
#include "Platform/SampleAudio/SampleAudioInputDevice.h"
#include "Platform/UserDefaults.h"
#include "ReadyFuture.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/Auth/AuthConfiguration.h"
#include "Services/Auth/AuthService.h"
#include "Services/Auth/TokenStorage.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Paste/ClipboardTurns.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/Storage/TranscriptionStore.h"
#include "Services/System/LaunchAtLoginService.h"
#include "Services/TextTransform/CaptureClipboard.h"
#include "TranscribePeer.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QTemporaryDir>

#include <memory>

// Accessibility whose answers the test releases: every call waits until release() (the focused
// object then has no selection).
class GatedAccessibility : public Accessibility
{
public:
    // Answered at once whatever the gate, as is focusedObject(); only focusedSelection() can be
    // held back.
    QFuture<bool> isBusEnabled() override { return readyFuture(true); }
    QFuture<std::optional<AccessibleObject>> focusedObject(qint64) override
    {
        return readyFuture(std::optional<AccessibleObject>());
    }
    QFuture<AccessibleSelection> focusedSelection(qint64) override
    {
        auto promise = std::make_shared<QPromise<AccessibleSelection>>();
        promise->start();
        // Queued before the gate is looked at, so that release() answers this call too. Without
        // the gate the returned future is already finished.
        m_pending.append(promise);
        if (!m_gated) {
            release();
        }
        return promise->future();
    }

    // Opening the gate does not answer calls already waiting. They stay until release() or the
    // next focusedSelection() call.
    void setGated(bool gated) { m_gated = gated; }
    int pendingCount() const { return int(m_pending.size()); }
    void release()
    {
        // The list is emptied before any promise finishes, so a continuation that asks for the
        // selection again adds to a new list, not to the one being walked.
        const auto pending = std::exchange(m_pending, {});
        for (const auto& promise : pending) {
            promise->addResult(AccessibleSelection{AccessibleSelection::Status::Text, {}, QString()});
            promise->finish();
        }
    }

private:
    bool m_gated = false;
    QList<std::shared_ptr<QPromise<AccessibleSelection>>> m_pending;
};

// A clipboard on which a copy never arrives: the change count stays 0 and there is no text, even
// after a copy chord. One object serves both interfaces, so the platform below is given it twice.
class IdleCaptureClipboard : public CaptureClipboard, public CopyChordSending
{
public:
    qint64 changeCount() const override { return 0; }
    std::optional<ClipboardSnapshot> snapshot() const override { return std::nullopt; }
    std::optional<QString> text() const override { return std::nullopt; }
    void restore(const ClipboardSnapshot&) override {}
    void sendCopyChord() override { ++chords; }

    // Copy chords sent so far, the only trace that a capture was tried.
    int chords = 0;
};

// A coordinator over fakes of the desktop and real services: the account (signed in from the
// secret store when a token is given), the preferences, the recording service streaming a tone
// to the local test server, and the history in a temporary folder.
class CoordinatorHarness
{
public:
    static constexpr quint16 kKeyCode = 97;
    static constexpr auto kToken = "coordinator-token";

    // The server must know the token before signIn() presents it.
    CoordinatorHarness() { ApiTestServer::instance().acceptToken(QString::fromLatin1(kToken)); }

    // The tokens have to be in the store before restoreSession() looks for them. The expiry is
    // written as decimal seconds since the epoch, one hour ahead, so the session is still valid.
    // Returns once the restore has finished.
    void signIn()
    {
        tokens.save(QString::fromLatin1(kToken), QStringLiteral("accessToken"));
        tokens.save(QStringLiteral("refresh"), QStringLiteral("refreshToken"));
        tokens.save(QString::number(QDateTime::currentSecsSinceEpoch() + 3600),
                    QStringLiteral("tokenExpiry"));
        QCoro::waitFor(auth.restoreSession());
    }

    void attach() { coordinator.attach(settings, speech, auth, &history); }

    static TranscribePeer& transcription()
    {
        // Made at the first call and never deleted, so it is there for every later harness, and
        // whatever it has recorded carries over between tests.
        static TranscribePeer* peer = new TranscribePeer(ApiTestServer::instance());
        return *peer;
    }

    // Static because it is called while the members are still being built.
    static AuthConfiguration authConfiguration()
    {
        AuthConfiguration configuration;
        configuration.issuerURL =
            ApiTestServer::baseUrl() + QStringLiteral("/realms/kestro/protocol/openid-connect");
        configuration.apiBaseURL = ApiTestServer::baseUrl();
        configuration.redirectScheme = QStringLiteral("kestro");
        return configuration;
    }

    // Set up before the preferences read them.
    static bool prepare(UserDefaults& defaults)
    {
        defaults.setValue(QStringLiteral("isSetupComplete"), true);
        defaults.setValue(QStringLiteral("pushToTalkKeyCode"), int(kKeyCode));
        defaults.setValue(QStringLiteral("smartModeEnabled"), false);
        // A content root would ask the package manager for updates at once: apt-cache costs most
        // of a CPU-second, and no test built on this harness is about updates.
        defaults.setValue(QStringLiteral("updates/automaticallyCheck"), false);
        // The result carries no news; it lets the call initialise a member and so run at a fixed
        // point of construction.
        return true;
    }

    // Declared first and so destroyed last: the preferences file and the history live in this
    // folder.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("Kestro.conf"))};
    // Has to stay between defaults and the members that are built from them, such as settings.
    bool prepared = prepare(defaults);
    FakeClipboard clipboard;
    FakeUrlOpener urlOpener;
    QNetworkAccessManager network;
    StorageTransfer storage;
    RestClient rest{network, ApiTestServer::baseUrl(), &storage};
    FakeKeyEventSource keyEvents;
    FakeActiveWindowTracker activeWindow;
    FakePasteKeystrokePoster poster;
    // The capabilities are set before the coordinator is built over this probe.
    FakeSessionProbe session = [] {
        FakeSessionProbe probe;
        probe.capabilities = FakeSessionProbe::x11Session();
        return probe;
    }();
    ClipboardTurns clipboardTurns;
    GatedAccessibility accessibility;
    IdleCaptureClipboard captureClipboard;
    DesktopEntryIndex desktopEntries = DesktopEntryIndex::load({});
    FakeCompositorStatus compositor;
    X11OverlayWindowHints overlayWindowHints;
    AppStyleIndex appStyles{rest};
    // Raised by the last callback of the platform, which holds this harness's address.
    int mainWindowOpened = 0;
    CoordinatorPlatform platform{defaults,
                                 clipboard,
                                 urlOpener,
                                 network,
                                 rest,
                                 keyEvents,
                                 activeWindow,
                                 desktopEntries,
                                 poster,
                                 session,
                                 clipboardTurns,
                                 accessibility,
                                 captureClipboard,
                                 captureClipboard,
                                 compositor,
                                 overlayWindowHints,
                                 {},
                                 appStyles,
                                 [this] { ++mainWindowOpened; }};

    MemorySecretStore secretStore;
    // The tokens go through this cache into the memory store, not into a keyring of the desktop.
    CachedSecretStore secrets{secretStore};
    FakeDesktopNotifier notifier;
    NotificationCenter notifications;
    TokenStorage tokens{secrets, defaults, notifier};
    AuthService auth{tokens, urlOpener, notifications, authConfiguration()};
    LaunchAtLoginService launchAtLogin{QStringLiteral("/usr/bin/kestro")};
    SettingsViewModel settings{defaults, launchAtLogin};
    // The format is given to the device and to the tone generator, and the two must stay the same.
    SampleAudioInputDevice microphone{
        AudioStreamFormat{48000, 1, AudioStreamFormat::SampleFormat::Float32},
        AudioSamples::sineFloat(AudioStreamFormat{48000, 1, AudioStreamFormat::SampleFormat::Float32}, 3.0,
                                440, 0.2f),
        480, SampleAudioInputDevice::Pacing::RealTime};
    // The comma expression makes the transcription peer exist before the service gets the server's
    // address; its own result is dropped.
    SpeechRecordingService speech{microphone, (transcription(), ApiTestServer::instance().wsBaseUrl())};
    TranscriptionStore history{dir.path()};
    // Uses the same clipboard and poster as the platform, so a test sees pastes on the fakes it
    // holds.
    PastePipeline paste{clipboard, poster};
    // Last, so that it is destroyed before anything it refers to.
    AppCoordinator coordinator{platform, paste.useCase()};
};

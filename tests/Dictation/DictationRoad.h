/*
 * Wires one dictation from key to pasted text: the handler hears the key monitor, the speech
 * service talks to the local server, and the finishing handler takes its token through a gate and
 * leaves its results in the logs and lists here. A test builds the road, adjusts the settings,
 * calls attach(), and then sends keys and waits with waitUntil().
 */
#pragma once

#include "Platform/UserDefaults.h"
#include "Services/Dictation/HotkeyRecordingHandler.h"
#include "Services/Recording/SpeechRecordingService.h"

#include "AsyncGate.h"
#include "GatedSelectionCapture.h"
#include "HistoryLog.h"
#include "OverlayLog.h"
#include "PastingResultHandler.h"
#include "RecordingHotkeyMonitor.h"
#include "ScriptedCommandDetector.h"
#include "ScriptedTransformer.h"
#include "StaticDictationSettings.h"
#include "StaticMeetingIndicator.h"
#include "TestServer.h"
#include "TranscribePeer.h"

#include <QTemporaryDir>
#include <QTest>

inline constexpr int kCeilingMs = 20000;
inline const QString kToken = QStringLiteral("dictation-token");

// The dictation road with everything real from the key monitor's callbacks down to the local
// transcription server, except the overlay and the other subsystems' services. The key is the
// test's own (`monitor`) unless another monitor is given.
class DictationRoad
{
public:
    // The comma expression starts the server before its address is read for the speech service. A
    // monitor passed as keys is not owned here and has to outlive the road.
    explicit DictationRoad(AudioInputDevice& device, HotkeyMonitoring* keys = nullptr)
        : speech(device, (server.start(), server.wsBaseUrl())), handler{keys ? *keys : monitor, overlay,
                                                                        meeting, selection, defaults}
    {
        server.acceptToken(kToken);
        defaults.setValue(QStringLiteral("isSetupComplete"), true);
        // The callbacks hold this, so the road must stay where it was built.
        finished.auth = [this] { return tokenAfterGate(); };
        finished.store = &history;
        finished.settings = &settings;
        QObject::connect(&finished, &RecordingFinishedHandler::pasteRequested,
                         [this](const QString& text) { pasted << text; });
        finishedTexts.clear();
    }

    void attach()
    {
        // Kept apart from the constructor so that settings such as the key code can be put in
        // place first.
        handler.attach(
            &settings, &speech, [] { return std::optional<QString>(QStringLiteral("Firefox")); },
            [] { return std::optional<QString>(QStringLiteral("org.mozilla.firefox")); },
            [this] { ++bubbleResets; }, &finished);
    }

    // Turns the event loop while it waits and returns as soon as the condition holds; false means
    // the limit passed.
    bool waitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kCeilingMs); }

    // The token source's coroutine is a member: the road outlives every dictation it starts.
    QCoro::Task<std::optional<QString>> tokenAfterGate()
    {
        // With the gate closed the dictation stays without a token, and tokenGate.waiting counts
        // it until open().
        co_await tokenGate.pass();
        co_return kToken;
    }

    // The order of the members matters: server comes before the speech service that needs its
    // address, and the two handlers come last because they are built from members above them and
    // are destroyed first.
    TestServer server;
    TranscribePeer peer{server};
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("Kestro.conf"))};
    SpeechRecordingService speech;
    RecordingHotkeyMonitor monitor;
    OverlayLog overlay;
    StaticMeetingIndicator meeting;
    GatedSelectionCapture selection;
    AsyncGate tokenGate;
    StaticDictationSettings settings;
    ScriptedCommandDetector commands;
    ScriptedTransformer transformer;
    PastingResultHandler results;
    HistoryLog history;
    QStringList pasted;
    QStringList finishedTexts;
    int bubbleResets = 0;
    RecordingFinishedHandler finished{overlay, commands, transformer, results};
    HotkeyRecordingHandler handler;
};

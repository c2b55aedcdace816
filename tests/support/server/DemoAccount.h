#pragma once

#include <QJsonObject>

#include <memory>

class SecretaryPeer;
class SupportPeer;

class TestServer;
struct RecordedRequest;
struct ScriptedResponse;

// The coherent demo account kestro-test-server serves: one function per area, each wiring the
// endpoints and state of that area on the server.
class DemoAccount
{
public:
    static constexpr auto kName = "Демо Пользователь";
    static constexpr auto kEmail = "demo@kestro.local";
    // The RMS of 16-bit samples at which the demo transcriber hears speech: about -35 dBFS, over a
    // quiet room's noise and under a voice at the microphone.
    static constexpr double kSpeechLevel = 580;

    explicit DemoAccount(TestServer& server) : m_server(server) {}

    void install();

    static ScriptedResponse transform(const RecordedRequest& request);

private:
    void installIdentity();
    void installProfile();
    void installUsage();
    void installHealth();
    void installVoiceCommands();
    void installAppStyles();
    void installDictionary();
    void installIntegrations();
    void installTranscription();
    void installAssistant();
    // The meeting service: a meeting the live capture opens is listed from its first connection
    // on, takes uploads and reads as processed after its processing request.
    void installMeetingCapture();
    static QJsonObject demoMeetingReport();
    // POST /api/text/transform with every action type: a voice command named "search" opens a
    // link, "explain" shows the text, "note", "event" and "reminder" send a script for Notes,
    // Calendar and Reminders; anything else pastes the text (or the selection) tidied up.
    void installTextTransform();
    void installSupport();

    TestServer& m_server;
    std::shared_ptr<SupportPeer> m_support;
    std::shared_ptr<SecretaryPeer> m_secretary;
};

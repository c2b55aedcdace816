#pragma once

class TestServer;

// The coherent demo account kestro-test-server serves: one function per area, each wiring the
// endpoints and state of that area on the server.
class DemoAccount
{
public:
    static constexpr auto kName = "Демо Пользователь";
    static constexpr auto kEmail = "demo@kestro.local";

    explicit DemoAccount(TestServer& server) : m_server(server) {}

    void install();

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

    TestServer& m_server;
};

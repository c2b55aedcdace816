#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UserDefaults.h"
#include "Services/CodingAgents/Choice/KesAgent.h"
#include "Services/CodingAgents/Choice/KesBrainSettings.h"
#include "Services/CodingAgents/Choice/KesHandoff.h"
#include "Services/CodingAgents/Drivers/Claude/ClaudeDriver.h"
#include "Services/CodingAgents/Drivers/Grok/GrokACPBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokBrain.h"
#include "Services/CodingAgents/Drivers/Grok/GrokDriver.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Preferences in a temporary file and a home folder where the tests install agent programs.
class AgentChoice : public ::testing::Test
{
protected:
    // The path is relative to the temporary home. The copy of /bin/true keeps its execute
    // permission, which the lookup's isExecutableFile asks for. A failed assertion here leaves
    // only this helper, so the calling test goes on.
    void install(const QString& relative)
    {
        const QString target = m_home.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), target));
    }

    // Builds a new selection on each call over the same settings and home. Tests that register
    // brains keep the result in a local variable, so that make is called on the object that holds
    // the registration.
    KesAgent agent()
    {
        return KesAgent(m_settings, AgentProgramLookup{m_home.path(), AgentPrograms::isExecutableFile});
    }

    // A driver asks the build's own agent-desktop for its reference: the runs it started end with
    // the test, as if the program could not be run, before the launcher goes.
    static void endRuns(FakeChildProcessLauncher& processes)
    {
        // Holds the children already told to end, so that a child still alive at the next poll is
        // not ended twice.
        QSet<FakeChildProcess*> ended;
        // The wait runs the event loop between polls, which lets ended children be deleted and
        // lets code reacting to an end start further ones, which the next poll then ends as well.
        // The result is dropped: a child left after five seconds does not fail the test.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                bool running = false;
                for (const QPointer<FakeChildProcess>& child : processes.children()) {
                    if (child && !ended.contains(child.data())) {
                        ended.insert(child.data());
                        child->end(ChildExit{ChildExit::Kind::FailedToStart, 0, 0, QStringLiteral("test")});
                    }
                    // Read after the end call on purpose: a child that was just ended but not yet
                    // deleted still counts as running, so the wait finishes only when every
                    // QPointer has become null.
                    running = running || child;
                }
                return !running;
            },
            5000));
    }

    // The order of these members matters: the preferences need the folder's path and the settings
    // need the preferences. Destruction runs the other way, so the folder is removed last.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    KesBrainSettings m_settings{m_defaults};
};

TEST_F(AgentChoice, SettingsReadOnlyWhatTheyStore)
{
    // Stored names are matched exactly: the capital letter makes this no choice at all, just like
    // the unknown name below.
    m_defaults.setValue(QStringLiteral("kesBrain"), QStringLiteral("Claude"));
    EXPECT_FALSE(m_settings.brain());
    m_defaults.setValue(QStringLiteral("kesBrain"), QStringLiteral("gemini"));
    EXPECT_FALSE(m_settings.isConfigured());
    m_settings.setBrain(KesBrainKind::grok);
    EXPECT_EQ(m_defaults.stringValue(QStringLiteral("kesBrain")), QStringLiteral("grok"));
    m_settings.setBrain(std::nullopt);
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("kesBrain")));

    // The stored word is not the orchestrator's model. A stored "haiku" is not fast and gives
    // "sonnet", while fast mode stores "sonnet" and gives "haiku". Turning it off removes the key.
    m_defaults.setValue(QStringLiteral("claudeBrainModel"), QStringLiteral("haiku"));
    EXPECT_FALSE(m_settings.isFast());
    EXPECT_EQ(m_settings.orchestratorModel(), QStringLiteral("sonnet"));
    m_settings.setFast(true);
    EXPECT_EQ(m_defaults.stringValue(QStringLiteral("claudeBrainModel")), QStringLiteral("sonnet"));
    EXPECT_EQ(m_settings.orchestratorModel(), QStringLiteral("haiku"));
    m_settings.setFast(false);
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("claudeBrainModel")));

    EXPECT_TRUE(m_settings.memoryEnabled());
    EXPECT_TRUE(m_settings.orchestratorEnabled());
    // A value that is not a boolean leaves the default, which is on, instead of reading as off.
    m_defaults.setValue(QStringLiteral("kesMemory"), QStringLiteral("maybe"));
    EXPECT_TRUE(m_settings.memoryEnabled());
    m_settings.setMemoryEnabled(false);
    m_settings.setOrchestratorEnabled(false);
    EXPECT_FALSE(m_settings.memoryEnabled());
    EXPECT_FALSE(m_settings.orchestratorEnabled());
}

TEST_F(AgentChoice, ResetForgetsTheAgentOnly)
{
    m_settings.setBrain(KesBrainKind::claude);
    m_settings.setFast(true);
    // Memory and orchestrator are on by default, so they are switched off here; otherwise a reset
    // that cleared them would go unnoticed.
    m_settings.setMemoryEnabled(false);
    m_settings.setOrchestratorEnabled(false);
    m_settings.reset();
    EXPECT_FALSE(m_settings.brain());
    EXPECT_TRUE(m_settings.isFast());
    EXPECT_FALSE(m_settings.memoryEnabled());
    EXPECT_FALSE(m_settings.orchestratorEnabled());
}

TEST_F(AgentChoice, OptionsAndHelpAddresses)
{
    const QList<KesBrainOption> all = KesBrainOption::all();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all.at(0).name, QStringLiteral("Claude Code"));
    EXPECT_EQ(all.at(2).letter, QStringLiteral("X"));
    EXPECT_FALSE(KesBrainOption::option(KesBrainKind::codex).supported);
    EXPECT_EQ(KesBrainKinds::fromRawValue(QStringLiteral("grok")), KesBrainKind::grok);
    EXPECT_EQ(KesBrainKinds::fromRawValue(QStringLiteral("GROK")), std::nullopt);

    const QString base = QStringLiteral("https://api.example.test");
    EXPECT_EQ(KesHelp::url(base, std::nullopt), QUrl(QStringLiteral("https://api.example.test/kes")));
    EXPECT_EQ(KesHelp::url(base, QStringLiteral("setup")),
              QUrl(QStringLiteral("https://api.example.test/kes#setup")));
    EXPECT_EQ(KesHelp::url(QString(), QStringLiteral("setup")), std::nullopt);
    FakeUrlOpener opener;
    KesHelp::open(opener, base, QStringLiteral("memory"));
    // A base that gives no valid address opens nothing, so the count below stays at one.
    KesHelp::open(opener, QStringLiteral("not a url"), QStringLiteral("memory"));
    ASSERT_EQ(opener.openedUrls().size(), 1);
    EXPECT_EQ(opener.openedUrls().first(), QUrl(QStringLiteral("https://api.example.test/kes#memory")));
}

TEST_F(AgentChoice, CurrentAgentNeedsItsProgram)
{
    EXPECT_FALSE(agent().current());
    EXPECT_FALSE(agent().orchestratorAvailable());

    m_defaults.setValue(QStringLiteral("claudeBrain"), true);
    EXPECT_FALSE(agent().current()); // the earlier switch, without the program
    install(QStringLiteral(".local/bin/claude"));
    EXPECT_EQ(agent().current(), KesBrainKind::claude);

    // With the earlier switch off, the answer can come only from the stored choice.
    m_defaults.setValue(QStringLiteral("claudeBrain"), false);
    m_settings.setBrain(KesBrainKind::claude);
    EXPECT_EQ(agent().current(), KesBrainKind::claude);
    EXPECT_TRUE(agent().orchestratorAvailable());

    // The claude program is still installed, yet neither an unsupported choice nor, further down,
    // grok without its program falls back to it.
    m_settings.setBrain(KesBrainKind::codex);
    EXPECT_FALSE(agent().current());

    m_settings.setBrain(KesBrainKind::grok);
    EXPECT_FALSE(agent().isEnabled());
    install(QStringLiteral(".grok/bin/grok"));
    EXPECT_EQ(agent().current(), KesBrainKind::grok); // signed out still counts
}

TEST_F(AgentChoice, OrchestratorOffLooksForNoProgram)
{
    m_settings.setBrain(KesBrainKind::claude);
    m_settings.setOrchestratorEnabled(false);
    int lookups = 0;
    // This check accepts every path and counts its calls. The zero shows that the switch is tested
    // before any lookup, and isEnabled being true afterwards shows that the program itself was not
    // what made the orchestrator unavailable.
    KesAgent counted(m_settings, AgentProgramLookup{m_home.path(), [&lookups](const QString&) {
                                                        ++lookups;
                                                        return true;
                                                    }});
    EXPECT_FALSE(counted.orchestratorAvailable());
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(counted.isEnabled());
}

TEST_F(AgentChoice, MakesBrainsOnlyThroughRegisteredDrivers)
{
    KesAgent selection = agent();
    EXPECT_EQ(selection.make(KesBrainKind::claude), nullptr);
    std::optional<AgentRole> made;
    // The factory returns null, so the role it records is the only sign that it ran and of what
    // make passed on; solo is the role when none is given.
    selection.registerBrain(KesBrainKind::claude, [&made](AgentRole role) -> std::unique_ptr<KesAgentBrain> {
        made = role;
        return nullptr;
    });
    // Even with a factory registered, an unsupported kind must give null without calling it.
    selection.registerBrain(KesBrainKind::codex, [](AgentRole) -> std::unique_ptr<KesAgentBrain> {
        ADD_FAILURE() << "codex has no brain";
        return nullptr;
    });
    selection.make(KesBrainKind::claude);
    EXPECT_EQ(made, AgentRole::solo);
    selection.make(KesBrainKind::claude, AgentRole::executor);
    EXPECT_EQ(made, AgentRole::executor);
    EXPECT_EQ(selection.make(KesBrainKind::codex, AgentRole::solo), nullptr);
}

// The session an earlier version stored is forgotten when a Claude brain is made.
TEST_F(AgentChoice, AClaudeBrainForgetsTheSessionAnEarlierVersionStored)
{
    FakeChildProcessLauncher processes;
    KesAgent selection = agent();
    registerClaudeDriver(selection, m_settings, processes);
    // Written after the registration, so only make can be what removes it.
    m_defaults.setValue(QStringLiteral("claudeBrainSession"), QStringLiteral("3f1c2a9e"));
    EXPECT_NE(selection.make(KesBrainKind::claude), nullptr);
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("claudeBrainSession")));
    endRuns(processes);
}

// Grok runs over the Agent Client Protocol unless the one-prompt mode is chosen; a brain starts
// nothing when it is made.
TEST_F(AgentChoice, GrokRunsInTheModeTheSettingsChoose)
{
    FakeChildProcessLauncher processes;
    KesAgent selection = agent();
    registerGrokDriver(selection, m_settings, processes);
    EXPECT_FALSE(m_settings.grokCommandLine());
    EXPECT_TRUE(dynamic_cast<GrokACPBrain*>(selection.make(KesBrainKind::grok).get()));
    // Changed after the driver was registered: the mode is read when a brain is made, not at
    // registration.
    m_settings.setGrokCommandLine(true);
    EXPECT_TRUE(m_defaults.boolValue(QStringLiteral("kesGrokCommandLine"), false));
    // Kept in a variable because the pointer below looks into this object.
    const std::unique_ptr<KesAgentBrain> brain = selection.make(KesBrainKind::grok, AgentRole::executor);
    const auto* run = dynamic_cast<GrokBrain*>(brain.get());
    ASSERT_TRUE(run);
    EXPECT_EQ(run->role(), AgentRole::executor);
    endRuns(processes);
}

TEST(AgentHandoff, WritesTheSwitchTheTurnsAndWhatRuns)
{
    const QString head =
        QStringLiteral("[Kestro] Смена агента посреди разговора: до этого отвечал Claude Code, теперь "
                       "ты (Grok). Для пользователя это тот же Kes — не здоровайся заново, не "
                       "объявляй смену и не пересказывай сказанное, просто продолжай.");
    // With no turns, no sessions and both optional texts absent, the result is the opening alone,
    // with no headings or trailing newline.
    EXPECT_EQ(KesHandoff::text(QStringLiteral("Claude Code"), QStringLiteral("Grok"), {}, std::nullopt, {},
                               std::nullopt),
              head);

    // One turn for each rule. User text that begins with a long dash is left out, with or without
    // a space after it, while a plain hyphen is kept. A reply of "…" is left out too, so the
    // fourth turn leaves no line at all. Empty user text still gets its line, and each newline
    // becomes one space, so "a\n\nb" turns into "a  b".
    const QList<VoiceLayerTurn> turns{
        VoiceLayerTurn::make(QStringLiteral("привет"), QStringLiteral("здравствуй")),
        VoiceLayerTurn::make(QStringLiteral("— агент —"), QStringLiteral("готово")),
        VoiceLayerTurn::make(QStringLiteral("-минус"), QStringLiteral("…")),
        VoiceLayerTurn::make(QStringLiteral("—а"), QStringLiteral("…")),
        VoiceLayerTurn::make(QString(), QStringLiteral("a\n\nb"))};
    // Both optional texts are present but empty here, which is not the same as absent: their
    // sections are still written.
    EXPECT_EQ(KesHandoff::text(QStringLiteral("Claude Code"), QStringLiteral("Grok"), turns, QString(),
                               {QStringLiteral("api"), QStringLiteral("web")}, QString()),
              head + QStringLiteral(
                         "\nПоследние реплики разговора (старые сверху):"
                         "\n— Пользователь: привет\n— Kes: здравствуй"
                         "\n— Kes: готово"
                         "\n— Пользователь: -минус"
                         "\n— Пользователь: \n— Kes: a  b"
                         "\nФоновые задачи (продолжают работать, итоги придут уведомлениями «[Kestro]»):\n"
                         "\nKestro следит за сессиями в терминалах: api, web — их ответы придут "
                         "уведомлениями."
                         "\nПрежний агент не успел ответить на последнюю реплику пользователя — ответь на "
                         "неё."));
}

TEST(AgentHandoff, QuotesTheLastEightTurnsClipped)
{
    QList<VoiceLayerTurn> turns;
    // Of twelve turns the last eight are quoted, so u5 is the first kept and u4 the last dropped.
    // The "…" replies add no lines, which is why the text can end right after u12.
    for (int i = 1; i <= 12; ++i) {
        turns.append(VoiceLayerTurn::make(QStringLiteral("u%1").arg(i), QStringLiteral("…")));
    }
    const QString text =
        KesHandoff::text(QStringLiteral("a"), QStringLiteral("b"), turns, std::nullopt, {}, std::nullopt);
    EXPECT_FALSE(text.contains(QStringLiteral("u4\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("— Пользователь: u5\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("— Пользователь: u12")));

    const QString e = QStringLiteral("e\u0301"); // one character written with a combining mark
    // The limit counts visible characters, not code units: 300 of these take 600 units and pass
    // whole, and the 301st is replaced by "…".
    EXPECT_EQ(KesHandoff::clip(e.repeated(300)), e.repeated(300));
    EXPECT_EQ(KesHandoff::clip(e.repeated(301)), e.repeated(300) + QStringLiteral("…"));
    // Only the line feed becomes a space; the carriage return stays.
    EXPECT_EQ(KesHandoff::clip(QStringLiteral("a\r\nb")), QStringLiteral("a\r b"));
}

} // namespace

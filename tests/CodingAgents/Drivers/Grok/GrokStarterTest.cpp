/*
 * Checks what GrokStarter prepares before any process exists: either a GrokStart with arguments,
 * environment, model and a profile file on disk, or a sentence for the user saying why it cannot
 * start. The fixture builds the ClaudeLaunchMaker that start works from, with all folders under a
 * temporary one. Whether a program is executable is answered from a list, so none has to be
 * installed.
 */
#include "Services/CodingAgents/Drivers/Grok/GrokStarter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GrokStarterFolders : public ::testing::Test
{
protected:
    ClaudeLaunchMaker launch(bool signedIn)
    {
        ClaudeLaunchMaker::Places places;
        places.home = m_dir.filePath(QStringLiteral("home"));
        // Looks at the list on each call, so clearing present affects makers built earlier as
        // well.
        places.isExecutable = [this](const QString& path) { return present.contains(path); };
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        // Set to the opposite of what the agent must get, so that the check below sees it replaced
        // and not merely absent.
        environment.insert(QStringLiteral("GROK_MEMORY"), QStringLiteral("1"));
        // This variable is the only sign-in offered, as no auth.json is written in this home.
        if (signedIn) {
            environment.insert(QStringLiteral("XAI_API_KEY"), QString());
        }
        places.environment = environment;
        places.toolsCandidate = m_dir.filePath(QStringLiteral("tools"));
        places.helpersCandidate = m_dir.filePath(QStringLiteral("helpers"));
        places.workDir = m_dir.filePath(QStringLiteral("work"));
        places.scratchDir = m_dir.filePath(QStringLiteral("scratch"));
        places.socketPath = QStringLiteral("/run/user/1/kestro-terminal.sock");
        places.instructions = QStringLiteral("ОСНОВА");
        places.orchestratorPrompt = QStringLiteral("ДИРИЖЁР");
        return ClaudeLaunchMaker(places);
    }

    // Declared before present, whose path is taken from it.
    QTemporaryDir m_dir;
    QStringList present{m_dir.filePath(QStringLiteral("home/.grok/bin/grok"))};
};

TEST_F(GrokStarterFolders, StartsTheAgentWithItsProfilePromptAndEnvironment)
{
    const ClaudeLaunchMaker places = launch(true);
    struct Case
    {
        AgentRole role;
        bool fast;
        std::optional<QString> model;
        QString prompt;
    };
    // Each prompt is a fragment found in that role's system prompt. The orchestrator is not
    // started as fast and still gets a model name, while solo gets none.
    const Case cases[] = {
        {AgentRole::solo, false, std::nullopt, QStringLiteral("Инструменты Grok")},
        {AgentRole::executor, true, QStringLiteral("grok-4.7-build-fast"),
         QStringLiteral("фоновый исполнитель")},
        {AgentRole::orchestrator, false, QStringLiteral("grok-4.7-build-fast"),
         QStringLiteral("только kestro-terminal")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(agentRoleName(item.role).toStdString());
        const auto started = GrokStarter(places).start(item.role, 4, std::nullopt, item.fast);
        ASSERT_TRUE(std::holds_alternative<GrokStart>(started));
        const GrokStart& start = std::get<GrokStart>(started);
        // One profile per role, such as work/grok-solo.md, so roles do not overwrite each other's.
        // They lie beside the working folder work/grok, not in it.
        const QString profile =
            m_dir.filePath(QStringLiteral("work/grok-") + agentRoleName(item.role) + QStringLiteral(".md"));
        // The whole list is compared, so an extra or moved argument fails. The effort is low in
        // all three cases, fast or not.
        EXPECT_EQ(start.launch.arguments, (QStringList{QStringLiteral("agent"), QStringLiteral("--no-leader"),
                                                       QStringLiteral("--agent-profile"), profile,
                                                       QStringLiteral("--reasoning-effort"),
                                                       QStringLiteral("low"), QStringLiteral("stdio")}));
        EXPECT_EQ(start.model, item.model);
        EXPECT_TRUE(start.systemPrompt.contains(item.prompt));
        EXPECT_EQ(start.launch.workDir, m_dir.filePath(QStringLiteral("work/grok")));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file must hold exactly what profileText makes of the prompt that start returned, so
        // the two cannot drift apart.
        EXPECT_EQ(QString::fromUtf8(file.readAll()), GrokStarter::profileText(item.role, start.systemPrompt));
        // Keeps only the read bits of group and others, and neither may be set: the profile
        // contains the user's instructions.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions{});
        EXPECT_EQ(start.launch.environment.value(QStringLiteral("GROK_MEMORY")), QStringLiteral("0"));
        EXPECT_EQ(start.launch.environment.value(QStringLiteral("GROK_CLAUDE_HOOKS_ENABLED")),
                  QStringLiteral("false"));
        EXPECT_EQ(start.launch.environment.value(QStringLiteral("KESTRO_TERMINAL_SOCK")),
                  QStringLiteral("/run/user/1/kestro-terminal.sock"));
    }
    // An empty prompt leaves the bare header, which shows both ends of it: the name is kes- and
    // the role, and a blank line follows the closing dashes, so the prompt text starts after that.
    EXPECT_TRUE(GrokStarter::profileText(AgentRole::orchestrator, QString())
                    .startsWith(QStringLiteral("---\nname: kes-orchestrator\ndescription: ")));
    EXPECT_TRUE(
        GrokStarter::profileText(AgentRole::orchestrator, QString()).endsWith(QStringLiteral("---\n\n")));
}

TEST_F(GrokStarterFolders, MissingProgramOrSignInIsSpoken)
{
    // std::get throws if start returned a launch after all, which fails the test.
    EXPECT_EQ(std::get<QString>(
                  GrokStarter(launch(false)).start(AgentRole::solo, std::nullopt, std::nullopt, false)),
              QStringLiteral("Войдите в Grok — в карточке выбора есть кнопка «Войти»."));
    // Signed in this time, so only the missing program can be the reason.
    present.clear();
    EXPECT_EQ(std::get<QString>(
                  GrokStarter(launch(true)).start(AgentRole::solo, std::nullopt, std::nullopt, false)),
              QStringLiteral("Не нашёл Grok на этом компьютере."));
    // Neither refusal may leave a profile behind, so the checks have to come before the writing.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("work/grok-solo.md"))));
}

} // namespace

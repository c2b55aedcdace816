/*
 * Runs the confirm-then-apply flow of AgentHooksActions against a temporary home folder whose
 * Claude Code settings hold one key of the user's. A callback with a fixed answer stands in for
 * the dialog and records what it was shown, and QCoro::waitFor turns the coroutine into a blocking
 * call. The files on disk and the growing list of confirmations carry over from one call to the
 * next within a case, so the calls depend on their order.
 */
#include "Services/CodingAgents/Hooks/AgentHooksActions.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AgentHooksActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".claude")));
        QFile settings(home.filePath(QStringLiteral(".claude/settings.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(original);
    }

    // Builds a new installer each time: what one step leaves for the next has to be found on disk,
    // not in the object.
    AgentHooksInstaller installer() const
    {
        return AgentHooksInstaller(home.path(),
                                   home.filePath(QStringLiteral("data/Kestro/bin/kestro-terminal")));
    }
    QByteArray settings() const
    {
        QFile file(home.filePath(QStringLiteral(".claude/settings.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
    const QByteArray original = "{\"model\": \"opus\"}";
    QList<HookConfirmation> asked;
    AgentHooksActions::Confirm answer(bool accept)
    {
        // Captures the fixture by pointer, so the callback must not outlive the case. Waiting for
        // the coroutine within the same statement keeps to that.
        return [this, accept](const HookConfirmation& shown) {
            asked.append(shown);
            return accept;
        };
    }
};

TEST_F(AgentHooksActionsTest, NothingChangesWithoutConsent)
{
    const std::optional<QString> script = QStringLiteral("/bin/true");
    EXPECT_FALSE(
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer(), true, script, answer(false))));
    EXPECT_EQ(settings(), original);
    EXPECT_FALSE(QFileInfo::exists(installer().scriptPath()));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front().message, QStringLiteral("Подключить хуки агентов?"));
    EXPECT_TRUE(asked.front().list.startsWith(
        QStringLiteral("Claude Code — ~/.claude/settings.json\n  добавить хук Kestro")));
    EXPECT_TRUE(asked.front().list.contains(QStringLiteral("\n\nКоманда хука: ") +
                                            installer().command(QStringLiteral("<агент>"))));

    // Without the client program nothing is applied either.
    const auto missing =
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer(), true, std::nullopt, answer(true)));
    // A refusal gives no outcome at all, while a missing client program gives one with a message.
    // The caller can stay silent after the first and must report the second.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->message.startsWith(QStringLiteral("Не получилось: ")));
    EXPECT_EQ(settings(), original);

    const auto nothing =
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer(), false, script, answer(true)));
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->message, QStringLiteral("Хуков Kestro нет."));
    EXPECT_FALSE(nothing->applied);
    // The refusal made one entry and the run without a client program the second, so that one was
    // asked before it failed. The removal with nothing to remove added none.
    EXPECT_EQ(asked.size(), 2) << "an empty plan asks nothing";
}

TEST_F(AgentHooksActionsTest, ConnectsAndDisconnectsWhatWasShown)
{
    const std::optional<QString> script = QStringLiteral("/bin/true");
    const auto connected =
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer(), true, script, answer(true)));
    ASSERT_TRUE(connected);
    EXPECT_TRUE(connected->applied);
    EXPECT_TRUE(connected->message.startsWith(QStringLiteral("Готово.")));
    EXPECT_TRUE(QFileInfo(installer().scriptPath()).isExecutable());
    const AgentHooksActions::Statuses statuses = AgentHooksActions::readStatuses(installer());
    EXPECT_TRUE(AgentHooksActions::anyConnected(statuses));
    EXPECT_EQ(statuses.front().second.text(), QStringLiteral("подключено"));

    const auto again =
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer(), true, script, answer(true)));
    EXPECT_EQ(again->message, QStringLiteral("Подключать нечего: хуки уже стоят или агенты не установлены."));

    const auto removed =
        QCoro::waitFor(AgentHooksActions::confirmAndApply(installer(), false, script, answer(true)));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->message, QStringLiteral("Хуки Kestro убраны."));
    // The command is shown when hooks are added; a removal runs nothing new and leaves it out.
    EXPECT_FALSE(asked.back().list.contains(QStringLiteral("Команда хука")));
    EXPECT_EQ(asked.back().accept, QStringLiteral("Отключить"));
    EXPECT_FALSE(AgentHooksActions::anyConnected(AgentHooksActions::readStatuses(installer())));
    // Looks for the user's key instead of comparing whole files, because rewriting the JSON may
    // change its layout.
    EXPECT_TRUE(settings().contains("\"model\": \"opus\"")) << settings().toStdString();
}

} // namespace

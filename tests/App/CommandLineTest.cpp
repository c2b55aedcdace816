#include "App/CommandLine.h"
#include "App/DesktopAssembly.h"

#include <gtest/gtest.h>

namespace {

QProcessEnvironment environmentOf(const QStringList& assignments)
{
    QProcessEnvironment environment;
    for (const QString& assignment : assignments) {
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
    }
    return environment;
}

} // namespace

TEST(CommandLineTest, AnswersHelpAndVersionWithoutADisplayAndStartsOnlyInAGraphicalSession)
{
    enum class Expect
    {
        Start,
        Help,
        Version,
        NoSession
    };
    const struct
    {
        QStringList arguments;
        QStringList environment;
        Expect expected;
    } cases[] = {
        {{"kestro"}, {"DISPLAY=:0"}, Expect::Start},
        {{"kestro"}, {"WAYLAND_DISPLAY=wayland-0"}, Expect::Start},
        {{"kestro", "kestro://oauth/callback?code=x"}, {"DISPLAY=:1"}, Expect::Start},
        {{"kestro"}, {"QT_QPA_PLATFORM=offscreen"}, Expect::Start},
        {{"kestro", "-platform", "offscreen"}, {}, Expect::Start},
        {{"kestro"}, {}, Expect::NoSession},
        {{"kestro"}, {"DISPLAY=", "WAYLAND_DISPLAY="}, Expect::NoSession},
        {{"kestro", "kestro://oauth/callback?code=x"}, {"XDG_SESSION_TYPE=tty"}, Expect::NoSession},
        {{"kestro", "--help"}, {}, Expect::Help},
        {{"kestro", "-h"}, {"DISPLAY=:0"}, Expect::Help},
        {{"kestro", "--version"}, {}, Expect::Version},
        {{"kestro", "kestro://m/abc", "--version"}, {"WAYLAND_DISPLAY=wayland-0"}, Expect::Version},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE((item.arguments.join(' ') + " | " + item.environment.join(' ')).toStdString());
        const QProcessEnvironment environment = environmentOf(item.environment);
        const auto answer =
            CommandLine::answerBeforeStart(item.arguments, environment, QStringLiteral("1.4.0"),
                                           DesktopAssembly::missingGraphicalSession(environment));
        switch (item.expected) {
        case Expect::Start:
            EXPECT_FALSE(answer.has_value());
            break;
        case Expect::Help:
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->exitCode, 0);
            EXPECT_FALSE(answer->toStandardError);
            EXPECT_TRUE(answer->text.startsWith(QStringLiteral("Usage: kestro [URL...]\n")));
            EXPECT_TRUE(answer->text.contains(QStringLiteral("--version")));
            break;
        case Expect::Version:
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->exitCode, 0);
            EXPECT_EQ(answer->text, QStringLiteral("Kestro 1.4.0\n"));
            break;
        case Expect::NoSession:
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->exitCode, 1);
            EXPECT_TRUE(answer->toStandardError);
            EXPECT_TRUE(answer->text.contains(QStringLiteral("no graphical session")));
            break;
        }
    }
}

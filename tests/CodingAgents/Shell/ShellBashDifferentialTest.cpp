// The shell judge against the real shells: every line it lets the solo or the front agent run is
// run in bash and in dash in a sandbox where every program is a recording stand-in, and whatever
// either shell ran must be a command the judge read, with the same words. The lines: the shapes of
// the known ways past the judge, the everyday lines, and a few hundred made by the fuzz target's
// generator from a fixed seed.
#include "ShellBashSandbox.h"
#include "ShellEverydayLines.h"
#include "ShellLineGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ShellBashDifferential, TheSandboxRecordsWhatEachShellRuns)
{
    ShellBashSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString line = QStringLiteral("echo 'a b' $(ls -l) | grep x; nosuch y; [ -f z ]");
    // The commands of a pipeline run side by side: the order of the record is theirs.
    const auto sorted = [](QList<QStringList> commands) {
        std::sort(commands.begin(), commands.end());
        return commands;
    };
    EXPECT_EQ(sorted(sandbox.run(QStringLiteral("bash"), line)),
              sorted({{"ls", "-l"}, {"echo", "a b"}, {"grep", "x"}, {"nosuch", "y"}, {"[", "-f", "z", "]"}}));
    // dash runs echo and [ itself, and has no handler for a name it cannot find.
    EXPECT_EQ(sorted(sandbox.run(QStringLiteral("dash"), line)), sorted({{"ls", "-l"}, {"grep", "x"}}));
    // A reading that misses a command, or holds it with other words, does not account for it.
    const auto reading = ShellCommandParser::read(QStringLiteral("echo 'a b' $(ls -l) | grep $x"));
    ASSERT_TRUE(reading);
    EXPECT_EQ(ShellBashSandbox::unseen(*reading, {{"ls", "-l"}, {"grep", "anything"}, {"echo", "a b"}}),
              QList<QStringList>{});
    EXPECT_EQ(ShellBashSandbox::unseen(*reading, {{"ls"}, {"rm", "x"}, {"echo", "a", "b"}}),
              (QList<QStringList>{{"ls"}, {"rm", "x"}, {"echo", "a", "b"}}));
}

TEST(ShellBashDifferential, TheJudgeReadsEveryCommandBashAndDashRunForTheLinesItAllows)
{
    ShellBashSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    QStringList listed{
        // what stays allowed besides the everyday lines
        "kestro-terminal list",
        "xdotool type hello",
        "cp -rL x <scratch>/",
        "echo hi 2>&1 >/dev/null",
        // characters, not bytes
        "echo '\u0600'; rm x; echo '\u0600'",
        "echo x\r\nrm x",
        "echo \"\u0301; rm x; echo \"\u0301",
        "kestro-terminal '\u0600'; rm x; kestro-terminal '\u0600'",
        "echo 'a'\u200d; rm x; echo '\u200d'",
        // continuations
        "(\\\n( echo << true ))\nrm x\ntrue",
        "(\\\n( kestro-terminal << true ))\nrm x\ntrue",
        "echo $\\\n[1<<2]\nrm x\n2]",
        "x='$(rm x)'; echo $\\\n{x@P}",
        // descriptors and operators
        "cp <scratch>/a \u0661>/dev/null",
        "cp <scratch>/a \"2\">/dev/null",
        "cp <scratch>/a 12>/dev/null",
        "echo hi >& <home>/x",
        "echo hi >&2x",
        "cp <scratch>/a >|/dev/null ls <home>/",
        "\\time ls",
        "ls &>/dev/null cp <scratch>/a <home>/",
        "echo $'\\'; rm x; echo \\'\n'",
        "echo {PATH}>/dev/null; ls",
        "cat <& -la",
        "LC_ALL=C { ls; }",
        // what a selection may still be given: the scratch folder's files and the line's own text
        "xclip -selection clipboard < <scratch>/x; xdotool key ctrl+v",
        "echo 'a text' | xclip -selection clipboard",
        "printf '%s' text | xclip -i",
        "xclip <<< 'a text'",
        "xclip <<'EOF'\n$(rm x)\nEOF",
        "cat <home>/x | xclip -o",
        "ls || xclip -o",
    };
    for (const char* line : kEverydayShellLines) {
        listed.append(QString::fromUtf8(line));
    }
    int allowed = 0;
    const auto judge = [&](const QString& line) {
        const ShellBashSandbox::Outcome outcome = sandbox.check(line);
        allowed += outcome.solo || outcome.front ? 1 : 0;
        EXPECT_EQ(outcome.unseen, QStringList()) << line.toStdString();
    };
    for (const QString& line : listed) {
        judge(line);
    }
    SeededChoices choices(90);
    for (int index = 0; index < 400; ++index) {
        judge(ShellLineGenerator::line(choices));
    }
    // The generated lines are worth running only when the judge lets a fair share of them through.
    EXPECT_GT(allowed, 40);
}

} // namespace

/*
 * Checks how shell command lines are read and judged, by comparing tables of lines with the
 * expected answers. The first half gives lines to ShellCommandParser and looks at the command
 * names, words and redirections it returns, or at its refusal to read a line. The second half
 * passes lines through KesPermissions together with a policy that the ShellAllowList fixture
 * builds around a temporary folder, once for a solo agent and once for a front agent with a
 * narrower list. Lines there may hold placeholders, which the fixture's expand() must replace
 * before a line is judged. The last test compares the published rules and list sizes with fixed
 * values.
 */
#include "Services/CodingAgents/Shell/KesPermissions.h"
#include "Services/CodingAgents/Shell/ShellCommandParser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One line and the names expected from it. An empty optional means the line must be refused as
// unreadable, while an optional holding an empty list means it was read and runs no command:
// "FOO=1" is the second kind, "echo 'unclosed" the first.
struct NamesCase
{
    const char* line;
    std::optional<QStringList> names;
};

// GoogleTest finds this overload through the namespace of NamesCase and prints the line when a
// case fails, so it must stay in the same namespace as the struct. Without it the parameter would
// be shown as raw bytes.
void PrintTo(const NamesCase& c, std::ostream* os)
{
    *os << c.line;
}

// Holds no state: the parser is called through static functions, so the parameter is all a case
// needs.
class ShellCommandNames : public ::testing::TestWithParam<NamesCase>
{};

TEST_P(ShellCommandNames, AreFoundAtEveryDepthInOrder)
{
    // Compares two optionals, so a refused line matches only std::nullopt and never an empty list.
    EXPECT_EQ(ShellCommandParser::commandNames(QString::fromUtf8(GetParam().line)), GetParam().names);
}

// A named list is needed because {} in its place would initialise the optional as empty and so
// expect a refusal. It is defined above the table, in the same translation unit, so that it is
// initialised before the cases are registered.
const QStringList none{};

// Names inside a substitution come before the command that holds it: "echo $(cat $(ls))" gives ls,
// cat, echo. Reserved words and leading assignments are skipped, a path is cut to its last part,
// and a name produced by a substitution is given as "_". A here-document body is expanded unless
// its delimiter is quoted; an expanded body with a substitution adds an "echo" of its own, hence
// rm, echo, cat. With <<- leading tabs are dropped before the delimiter is looked for, so
// "\t\tEOF" ends that body, while after plain << a "\tEOF" line is still text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellCommandNames,
    ::testing::Values(
        NamesCase{"ls -la | grep agent && echo done", QStringList{"ls", "grep", "echo"}}, NamesCase{"", none},
        NamesCase{"   # a comment only", none}, NamesCase{"sudo ls", QStringList{"sudo"}},
        NamesCase{"time ls", QStringList{"ls"}}, NamesCase{"! ls", QStringList{"ls"}},
        NamesCase{"{ ls; }", QStringList{"ls"}}, NamesCase{"FOO=1 ls", QStringList{"ls"}},
        NamesCase{"FOO=1", none}, NamesCase{"1A=2 ls", QStringList{"1A=2"}},
        NamesCase{"/bin/ls", QStringList{"ls"}}, NamesCase{"./cursor", QStringList{"cursor"}},
        NamesCase{"$HOME/bin/tool", QStringList{"tool"}},
        NamesCase{"$(which ls) -la", QStringList{"which", "_"}},
        NamesCase{"for f in *; do rm x; done", QStringList{"rm"}},
        NamesCase{"case x in a) ls;; esac", QStringList{"ls"}},
        NamesCase{"echo $(rm x)", QStringList{"rm", "echo"}},
        NamesCase{"echo \"$(rm x)\"", QStringList{"rm", "echo"}},
        NamesCase{"echo '$(rm x)'", QStringList{"echo"}}, NamesCase{"echo `rm x`", QStringList{"rm", "echo"}},
        NamesCase{"echo $(cat $(ls))", QStringList{"ls", "cat", "echo"}},
        NamesCase{"diff <(ls a) >(cat)", QStringList{"ls", "cat", "diff"}},
        NamesCase{"echo 'unclosed", std::nullopt}, NamesCase{"echo $(ls", std::nullopt},
        NamesCase{"echo \"open", std::nullopt}, NamesCase{"echo `ls", std::nullopt},
        NamesCase{"ls > ; rm x", std::nullopt}, NamesCase{"echo a#b", QStringList{"echo"}},
        NamesCase{"echo a #b; rm x", QStringList{"echo"}}, NamesCase{"ls \\\n-la", QStringList{"ls"}},
        NamesCase{"cat <<EOF\n$(rm x)\nEOF", QStringList{"rm", "echo", "cat"}},
        NamesCase{"cat <<'EOF'\n$(rm x)\nEOF", QStringList{"cat"}},
        NamesCase{"cat <<EOF\n$(rm x)", std::nullopt}, NamesCase{"cat <<", std::nullopt},
        NamesCase{"cat <<-EOF\n\tbody\n\t\tEOF\nls", QStringList{"cat", "ls"}},
        NamesCase{"cat <<EOF\n\tEOF\nEOF", QStringList{"cat"}}, NamesCase{"cat <<EOF", std::nullopt},
        NamesCase{"echo $((1+2))", std::nullopt}, NamesCase{"ls\r\nrm", std::nullopt},
        NamesCase{"\"\")", QStringList{""}}, NamesCase{"echo \\", QStringList{"echo"}},
        // A substitution ends at the ")" that balances its "(": quoted or escaped ones do not count.
        NamesCase{"echo $(echo \")\"; rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo $(echo ')'; rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo $(echo \\); rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo $(echo '\"'; rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo $(echo \"'\"; rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo $(echo '\\'; rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo $(echo \"\\\")\"; rm x)", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo \"$(echo \")\")\"; rm x", QStringList{"echo", "echo", "rm"}},
        NamesCase{"echo $( (rm x) )", QStringList{"rm", "echo"}}, NamesCase{"echo $(echo \"x)", std::nullopt},
        NamesCase{"echo $(echo \\", std::nullopt},
        NamesCase{"echo `echo \\`; rm x`", QStringList{"echo", "rm", "echo"}},
        NamesCase{"echo `echo \\\\`; rm x", QStringList{"echo", "echo", "rm"}},
        NamesCase{"echo $(cat <<EOF\n$(rm x)\nEOF\n)", QStringList{"rm", "echo", "cat", "echo"}}));

TEST(ShellCommandReading, KeepsTheWordsOfACommandWithoutRedirections)
{
    // The 2 touches the operator, so it is a descriptor and must not turn up as a third word after
    // "echo" and "hi".
    const auto reading = ShellCommandParser::read(QStringLiteral("echo hi 2>&1 >out"));
    ASSERT_TRUE(reading);
    ASSERT_EQ(reading->commands.size(), 1);
    QStringList words;
    for (const auto& word : reading->commands.first()) {
        words.append(word.text);
    }
    EXPECT_EQ(words, (QStringList{"echo", "hi"}));
    // Of the two redirections in the line only ">out" is listed; "2>&1" joins descriptors and
    // names no file.
    ASSERT_EQ(reading->redirections.size(), 1);
    EXPECT_EQ(reading->redirections.first().target.text, QStringLiteral("out"));
}

TEST(ShellCommandReading, RefusesNestingBeyondItsDepth)
{
    // Builds a balanced line with the given number of substitutions: depth 2 gives "echo $(echo
    // $(echo x))". The outermost echo is not counted as a level.
    const auto nested = [](int depth) {
        return QStringLiteral("echo ") + QStringLiteral("$(echo ").repeated(depth) + QStringLiteral("x") +
               QStringLiteral(")").repeated(depth);
    };
    // The limit is inclusive: exactly kMaxDepth levels are read, and one more turns the answer
    // into an empty optional. Testing both sides catches a limit that is off by one.
    EXPECT_TRUE(ShellCommandParser::commandNames(nested(ShellCommandParser::kMaxDepth)));
    EXPECT_FALSE(ShellCommandParser::commandNames(nested(ShellCommandParser::kMaxDepth + 1)));
    EXPECT_FALSE(ShellCommandParser::commandNames(nested(100000)));
}

// Every way of nesting a substitution counts towards the depth: a line at the deepest level is
// read completely, one level deeper is refused, and so is a line nested 100,000 levels deep in
// each way (the reader stops at the level past the deepest, whatever follows it).
TEST(ShellCommandReading, RefusesEveryKindOfNestingBeyondItsDepth)
{
    // The two halves of one level. They are repeated equally often around the "x", so close has to
    // undo open exactly, quotes included, or the line would be refused for being unbalanced and
    // not for its depth.
    struct Nesting
    {
        const char* open;
        const char* close;
    };
    // Plain, quoted from outside, quoted inside, and the two process substitutions. The second at
    // depth 1 gives echo "$(echo x)", the third echo $(echo "x").
    const Nesting kinds[] = {
        {"$(echo ", ")"}, {"\"$(echo ", ")\""}, {"$(echo \"", "\")"}, {"<(echo ", ")"}, {">(echo ", ")"}};
    for (const Nesting& kind : kinds) {
        const auto nested = [&kind](int depth) {
            return QStringLiteral("echo ") + QString::fromUtf8(kind.open).repeated(depth) +
                   QStringLiteral("x") + QString::fromUtf8(kind.close).repeated(depth);
        };
        const int deepest = ShellCommandParser::kMaxDepth;
        // One echo stands outside and each level adds another, so a depth of 2 would give three
        // names. Comparing the whole list shows that the innermost level was really read, which a
        // mere check for success would not.
        EXPECT_EQ(ShellCommandParser::commandNames(nested(deepest)),
                  QStringList(deepest + 1, QStringLiteral("echo")))
            << kind.open;
        EXPECT_FALSE(ShellCommandParser::commandNames(nested(deepest + 1))) << kind.open;
        EXPECT_FALSE(ShellCommandParser::commandNames(nested(100000))) << kind.open;
    }
}

TEST(ShellCommandReading, TellsAssignmentsByTheirName)
{
    // A name starts with a letter or underscore and goes on with letters, digits or underscores.
    EXPECT_TRUE(ShellCommandParser::isAssignment(QStringLiteral("_a1=x")));
    // Cyrillic characters count as letters in Unicode, so this fails if the name is tested with a
    // Unicode-aware letter check. The shell takes ASCII names only and would run such a word as a
    // command.
    EXPECT_FALSE(ShellCommandParser::isAssignment(QStringLiteral("имя=x")));
    EXPECT_FALSE(ShellCommandParser::isAssignment(QStringLiteral("=x")));
    // The same word stands in the table of names above, where "1A=2 ls" yields "1A=2" as the
    // command.
    EXPECT_FALSE(ShellCommandParser::isAssignment(QStringLiteral("1A=2")));
    EXPECT_FALSE(ShellCommandParser::isAssignment(QStringLiteral("a-b=2")));
}

// A scratch folder, a tool folder with the terminal tool, and a folder of programs named like
// allowed ones that are something else.
class ShellAllowList : public ::testing::Test
{
protected:
    // Runs before each test of the fixture. A failed ASSERT here leaves SetUp at once and
    // GoogleTest then skips the test body, so no line is judged against a half-built folder.
    void SetUp() override
    {
        // mkpath creates the missing parents too, so this one call makes both the scratch folder
        // and "sub".
        ASSERT_TRUE(QDir().mkpath(scratch() + QStringLiteral("/sub")));
        ASSERT_TRUE(QDir().mkpath(path("tools")));
        ASSERT_TRUE(QDir().mkpath(path("fake")));
        // QFile::copy takes the permissions along, so the copies are executable like /bin/true. It
        // does not overwrite, which is no hindrance in a folder that is new for each test.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path("tools/kestro-terminal")));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path("fake/ls")));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path("fake/cat")));
        // A link that lies inside the scratch folder but leads to /etc. With it
        // "<scratch>/outside/passwd" looks like a path in the scratch folder while a write would
        // reach /etc/passwd, so comparing the text of paths is not enough.
        ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), scratch() + QStringLiteral("/outside")));
        m_policy.scratch = scratch();
        // The "fake" folder is left out on purpose: "/usr/bin/ls" is accepted, while
        // "<dir>/fake/ls" has the right name in the wrong place.
        m_policy.programFolders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
        // Ties the name to a single file. The bare name and "<dir>/tools/kestro-terminal" are
        // accepted, "/any/path/kestro-terminal" is not.
        m_policy.ownPrograms = {{QStringLiteral("kestro-terminal"), path("tools/kestro-terminal")}};
    }

    // Only joins the strings; nothing is created, and the result is absolute as long as the
    // temporary folder's path is.
    QString path(const char* relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }
    QString scratch() const { return m_dir.filePath(QStringLiteral("scratch")); }
    // Puts this run's real folders into a line, as the temporary folder's name is not known until
    // the test runs. The markers contain "<" and ">", which the shell reads as redirections, so a
    // line judged without this step would mean something else. A free-standing "<" stays: in
    // "xclip < <scratch>/linked" only the second one belongs to a marker.
    QString expand(const char* line) const
    {
        QString text = QString::fromUtf8(line);
        text.replace(QStringLiteral("<scratch>"), scratch());
        text.replace(QStringLiteral("<dir>"), m_dir.path());
        return text;
    }

    // Created with the fixture object and removed with all its contents when that object is
    // destroyed. GoogleTest makes a new object for each test, so files left by one test are not
    // seen by the next.
    QTemporaryDir m_dir;
    // Filled in SetUp. Tests may change it freely, as two below do with programFolders and
    // searchPath, because the next test gets its own copy.
    ShellPolicy m_policy;
};

TEST_F(ShellAllowList, JudgesLinesForTheSoloAgentAndTheFrontAgent)
{
    // One line with the verdict for each of the two agents, so that both are always checked on the
    // same text.
    struct Case
    {
        const char* line;
        bool solo;
        bool front;
    };
    // Lines that run nothing, such as "" and "# nothing", are refused although the parser reads
    // them without error. For the front agent one foreign command spoils the line: "cd x &&
    // kestro-terminal list" is refused because of cd. An assignment is judged by its variable:
    // LC_ALL=C may stand before ls, FOO=1 may not.
    const Case cases[] = {
        {"ls -la | grep agent && echo done", true, false},
        {"", false, false},
        {"# nothing", false, false},
        {"sudo ls", false, false},
        {"echo $(rm x)", false, false},
        {"echo '$(rm x)'", true, false},
        {"[[ -f x ]] && cat x", true, false},
        {"kestro-terminal list", true, true},
        {"<dir>/tools/kestro-terminal list", true, true},
        {"/any/path/kestro-terminal list", false, false},
        {"cd x && kestro-terminal list", true, false},
        {"echo $((1+2))", false, false},
        {"/usr/bin/ls -la", true, false},
        {"$(which ls) -la", false, false},
        {"FOO=1 ls", false, false},
        {"LC_ALL=C ls", true, false},
        {"FOO=1 kestro-terminal list", false, false},
        {"echo 'unclosed", false, false},
    };
    for (const Case& c : cases) {
        // EXPECT, not ASSERT, so one wrong verdict does not hide those after it. The message shows
        // the line with its markers, as it stands in the table.
        EXPECT_EQ(KesPermissions::allows(expand(c.line), m_policy), c.solo) << c.line;
        EXPECT_EQ(KesPermissions::allowsOrchestrator(expand(c.line), m_policy), c.front) << c.line;
    }
}

TEST_F(ShellAllowList, RefusesTheWaysAroundTheList)
{
    // Where a program writes depends on how its options take values. In "cp -t /etc <scratch>/x"
    // the last word lies in the scratch folder, yet -t makes /etc the destination. In "uniq -f 1 x
    // ~/.bashrc" the 1 belongs to -f, so x is the input and ~/.bashrc the output. For mv the
    // sources count as well, since moving a file removes it from its old place. Long options are
    // tried in shortened forms because getopt accepts an unambiguous prefix.
    const char* refused[] = {
        // a program word that is not the allowed program
        "<dir>/fake/ls",
        "./cat x",
        "../bin/ls",
        "~/bin/ls",
        "$HOME/bin/ls",
        "l$X",
        // the variables that change what runs
        "PATH=<dir>/fake ls",
        "LD_PRELOAD=<dir>/x.so ls",
        "LD_LIBRARY_PATH=<dir> ls",
        "BASH_ENV=<dir>/x ls",
        "ENV=<dir>/x ls",
        "IFS=/ ls",
        "PATH=<dir>/fake; ls",
        "export PATH=<dir>/fake",
        "export LD_PRELOAD",
        "export $X",
        "echo $(PATH=x ls)",
        // writing outside the scratch folder
        "echo hi > ~/.bashrc",
        "echo hi > /etc/profile",
        "echo hi >> relative.txt",
        "echo hi > <scratch>/../escape",
        "echo hi > <scratch>/outside/passwd",
        "echo hi > $HOME/x",
        "echo hi > <scratch>/$(ls)",
        "echo hi >&out",
        "echo hi &> /etc/x",
        "echo hi &>> /etc/x",
        "echo hi <> /etc/x",
        "ls > ; rm x",
        "echo $(echo x > /etc/y)",
        "cat <<EOF\n$(echo x > /etc/y)\nEOF",
        // allowed programs that run others
        "find . -exec rm {} \\;",
        "find . -execdir sh \\;",
        "find . -ok rm {} \\;",
        "find . -delete",
        "find . -fprint /etc/x",
        "X=-exec; find . $X rm {} \\;",
        "sort --compress-program=sh x",
        "printf -v PATH x",
        "xdotool exec sh",
        "xdg-open <dir>/evil.desktop",
        // bash's $'…' quoting keeps a quote after a backslash: what follows is code to bash
        "echo $'\\'' ; rm -rf x #'",
        "$'\\x72m' -rf x",
        "$'ls'",
        // the variables that change where programs read their code and settings
        "XDG_CONFIG_HOME=<dir> ls",
        "XDG_DATA_DIRS=<dir> ls",
        "NODE_OPTIONS=--require=<dir>/x.js agent-desktop",
        "ELECTRON_RUN_AS_NODE=1 code x",
        "GCONV_PATH=<dir> ls",
        "export NODE_OPTIONS=x",
        // programs that write files named by their arguments, outside the scratch folder
        "cp <scratch>/x ~/.bashrc",
        "cp <scratch>/x /etc/profile",
        "cp -t /etc <scratch>/x",
        "cp --target-directory=/etc <scratch>/x",
        "cp --targ /etc <scratch>/x",
        "cp -rt/etc <scratch>/x",
        "cp <scratch>/x relative",
        "cp <scratch>/x <scratch>/outside/passwd",
        "cp <scratch>/x $HOME/y",
        "mv <scratch>/x ~/.profile",
        "mv ~/.bashrc <scratch>/x",
        "mv -t <scratch> ~/.bashrc",
        "touch ~/.hushlogin",
        "touch -r <scratch>/x /etc/x",
        "touch <scratch>/a /tmp/b",
        "sort -o ~/.bashrc x",
        "sort -o~/.bashrc x",
        "sort --output=/etc/x x",
        "sort --out /etc/x x",
        "sort --o=/etc/x x",
        "cp --t=/etc <scratch>/x",
        "cp --no-such-option <scratch>/x <scratch>/y",
        "sort --c=sh x",
        "sort --comp=sh x",
        "xclip -i ~/.ssh/id_ed25519",
        "mkdir -p ~/.config/autostart",
        "code --install-extension <scratch>/x.vsix",
        "code tunnel",
        "xdg-open <dir>/evil.DESKTOP",
        "uniq x /etc/x",
        "uniq -f 1 x ~/.bashrc",
    };
    for (const char* line : refused) {
        // Only the verdict is compared, not its reason, so a new line tells most when everything
        // else in it would be allowed.
        EXPECT_FALSE(KesPermissions::allows(expand(line), m_policy)) << line;
    }
}

TEST_F(ShellAllowList, LetsOutputIntoTheScratchFolder)
{
    // The counterpart of the refusals above, so that a stricter rule cannot quietly block ordinary
    // work. cp may read from anywhere as long as it writes to the scratch folder, and "-r
    // /etc/hostname" only lends touch a time stamp. "<scratch>/sub/../out.txt" still ends inside,
    // unlike "<scratch>/../escape". Joining descriptors and writing to /dev/null touch no file,
    // and $'a\tb' is fine because it holds no escaped quote.
    const char* allowed[] = {
        "cp /etc/hostname <scratch>/copy",
        "cp -rL /etc/x /etc/y <scratch>/",
        "cp -t <scratch> /etc/hostname /etc/hosts",
        "mv <scratch>/a <scratch>/b",
        "touch <scratch>/stamp",
        "touch -r /etc/hostname <scratch>/stamp",
        "sort -o <scratch>/sorted x",
        "sort -k 2 x",
        "uniq x",
        "uniq -c x <scratch>/counted",
        "echo $'a\\tb'",
        "echo hi > <scratch>/out.txt",
        "echo hi >> <scratch>/sub/../out.txt",
        "echo hi 2>/dev/null",
        "echo hi >&2",
        "echo hi 2>&1 >/dev/null",
        "cat < /etc/hostname",
        "find . -name x",
        "sort -r x",
        "printf '%s' x",
    };
    for (const char* line : allowed) {
        EXPECT_TRUE(KesPermissions::allows(expand(line), m_policy)) << line;
    }
}

// cp may make no link and copy none as a link, xdotool's type may read no file, and a descriptor is
// one ASCII digit: in every spelling getopt takes (long options abbreviated, short ones clustered,
// values joined), for the solo agent; the front agent runs none of these programs.
TEST_F(ShellAllowList, RefusesLinksTypedFilesAndForeignDigitsInEverySpelling)
{
    struct Case
    {
        const char* line;
        bool solo;
    };
    const Case cases[] = {
        {"cp --symbolic-link <scratch>/sub/x <scratch>/l", false},
        {"cp --li <scratch>/sub/x <scratch>/h", false},
        {"cp -al <scratch>/sub <scratch>/d", false},
        {"cp -d <scratch>/sub/x <scratch>/l", false},
        {"cp --no-deref <scratch>/sub/x <scratch>/l", false},
        {"cp --arch <scratch>/sub <scratch>/d", false},
        {"cp --rec <scratch>/sub <scratch>/d", false},
        {"cp -R <scratch>/sub <scratch>/d", false},
        {"cp -rH <scratch>/sub <scratch>/d", false},
        {"cp --pres=links <scratch>/sub/x <scratch>/y", false},
        {"cp --preserve=all <scratch>/sub/x <scratch>/y", false},
        {"cp -rL <scratch>/sub <scratch>/d", true},
        {"cp --recursive --dereference <scratch>/sub <scratch>/d", true},
        {"cp -p --preserve=mode <scratch>/sub/x <scratch>/y", true},
        {"xdotool type --fi /etc/passwd", false},
        {"xdotool type -fil /etc/passwd", false},
        {"xdotool type --file=/etc/passwd", false},
        {"xdotool type --delay 5 -f/etc/passwd", false},
        {"xdotool search --name x type -f /etc/passwd", false},
        {"xdotool type --delay 5 hello", true},
        {"touch \u0663>/dev/null", false},
        {"cp <scratch>/sub/x \u0661\u0662>/dev/null", false},
        {"cp <scratch>/sub/x '1'>/dev/null", false},
        {"echo hi 2>/dev/null 1>&2", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KesPermissions::allows(expand(c.line), m_policy), c.solo) << c.line;
        // Expected false even where the solo verdict is true, which is why the struct has no
        // column for the front agent.
        EXPECT_FALSE(KesPermissions::allowsOrchestrator(expand(c.line), m_policy)) << c.line;
    }
}

// A selection is pasted into the window in front by a key press: xclip and xsel may put nothing
// on one that the line does not hold itself or that does not come from the scratch folder, in
// every way the shell hands a standard input on (redirections of any descriptor, here-strings,
// here-documents, pipes, groups and subshells, exec) and however the program is named. The front
// agent runs none of these programs.
TEST_F(ShellAllowList, PutsOnASelectionOnlyWhatComesFromTheScratchFolderOrTheLine)
{
    // Lies in the scratch folder but leads to /etc/hostname, so "xclip < <scratch>/linked" has to
    // be refused by where the link ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), scratch() + QStringLiteral("/linked")));
    // xsel is judged by its arguments whether or not it is installed here.
    ASSERT_TRUE(QDir().mkpath(path("programs")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), path("programs/xsel")));
    // Has to come before the first verdict: the xsel lines expected to pass need a program of that
    // name in one of the policy's folders.
    m_policy.programFolders.append(path("programs"));
    struct Case
    {
        const char* line;
        bool solo;
    };
    // The verdict depends on whether the program reads its input at all. "cat /etc/hostname |
    // xclip -o" passes because -o prints the selection, whereas "xsel -o -i" with a file is
    // refused since -i reads it. Input also reaches a program from around it, as in "(xclip) <
    // /etc/hostname" or after "exec <". A here-document with a quoted delimiter is literal text
    // and passes even with $(cat …) in it; unquoted, the same body is refused. "||" is no pipe, so
    // grep's output does not reach the command after it.
    const Case cases[] = {
        {"xclip -selection clipboard < ~/.ssh/id_ed25519; xdotool key ctrl+v", false},
        {"xclip -selection clipboard < /etc/hostname; xdotool key ctrl+v", false},
        {"xclip -in -selection clipboard < /etc/hostname", false},
        {"xclip -i < /etc/hostname", false},
        {"/usr/bin/xclip -sel c < /etc/hostname", false},
        {"xclip 0< /etc/hostname", false},
        {"xclip 3< /etc/hostname <&3", false},
        {"xclip <&3", false},
        {"xclip 0>&3", false},
        {"xclip <> /etc/hostname", false},
        {"xclip < <scratch>/linked", false},
        {"xclip < <scratch>/../x", false},
        {"xclip < $HOME/key", false},
        {"xclip < <(cat /etc/hostname)", false},
        {"cat /etc/hostname | xclip -selection clipboard", false},
        {"cat /etc/hostname |& xclip", false},
        {"grep . /etc/hostname | xclip", false},
        {"echo \"$(cat /etc/hostname)\" | xclip", false},
        {"echo $(cat /etc/hostname) | xclip", false},
        {"{ cat /etc/hostname; } | xclip", false},
        {"(cat /etc/hostname) | xclip", false},
        {"cat /etc/hostname | { xclip; }", false},
        {"cat /etc/hostname | (xclip)", false},
        {"cat /etc/hostname | echo $(xclip)", false},
        {"ls -la >(xclip -i)", false},
        {"xclip <<< \"$(cat /etc/hostname)\"", false},
        {"xclip <<< $(cat /etc/hostname)", false},
        {"xclip <<EOF\n$(cat /etc/hostname)\nEOF", false},
        {"xclip <<EOF\n`cat /etc/hostname`\nEOF", false},
        {"xclip -i /etc/hostname", false},
        {"xclip /etc/hostname", false},
        {"xclip -in /etc/hostname", false},
        {"exec < /etc/hostname; xclip", false},
        {"exec 3< /etc/hostname; xclip <&3", false},
        {"{ xclip; } < /etc/hostname", false},
        {"(xclip) < /etc/hostname", false},
        {"{ echo; xclip -i; } < /etc/hostname", false},
        {"for f in a; do xclip; done < /etc/hostname", false},
        {"if true; then xclip; fi < /etc/hostname", false},
        {"env xclip < /etc/hostname", false},
        {"command xclip < /etc/hostname", false},
        {"nohup xclip < /etc/hostname", false},
        {"echo $(xclip < /etc/hostname)", false},
        {"cat /etc/hostname > /dev/null; xclip -o < /etc/hostname; xclip < /etc/hostname", false},
        {"xsel -b < /etc/hostname", false},
        {"xsel < /etc/hostname", false},
        {"xsel --input < /etc/hostname", false},
        {"xsel -o -i < /etc/hostname", false},
        {"cat /etc/hostname | xsel -b", false},
        {"xsel -ab <<< \"$(cat /etc/hostname)\"", false},
        {"xsel --logfile /etc/x -o", false},
        // what the line holds itself, the scratch folder and the selections' output stay allowed
        {"xclip -selection clipboard < <scratch>/sub/../x", true},
        {"xclip -selection clipboard -i < <scratch>/x; xdotool key ctrl+v", true},
        {"xclip < /dev/null", true},
        {"echo 'a text' | xclip -selection clipboard", true},
        {"printf '%s' text | xclip -selection clipboard && xdotool key ctrl+v", true},
        {"xclip -selection clipboard <<< 'a text'", true},
        {"xclip <<'EOF'\n$(cat /etc/hostname)\nEOF", true},
        {"xclip <<EOF\nplain text\nEOF", true},
        {"xclip -o", true},
        {"xclip -selection clipboard -o | grep x", true},
        {"cat /etc/hostname | xclip -o", true},
        {"cat < /etc/hostname; xclip -out", true},
        {"xsel -b -o", true},
        {"xsel --clear --clipboard", true},
        {"grep x /etc/hostname || xclip -o", true},
    };
    for (const Case& c : cases) {
        // The link and the added program folder made above are in place for all these cases, as
        // they share one fixture object.
        EXPECT_EQ(KesPermissions::allows(expand(c.line), m_policy), c.solo) << c.line;
        EXPECT_FALSE(KesPermissions::allowsOrchestrator(expand(c.line), m_policy)) << c.line;
    }
    // Each refusal names the reader and the input that reached it.
    EXPECT_EQ(KesPermissions::blocked(QStringLiteral("xclip -selection clipboard < /etc/hostname"), false,
                                      m_policy),
              QStringList{QStringLiteral("xclip </etc/hostname")});
    // For a pipe the source is the command on its left, without that command's arguments.
    EXPECT_EQ(KesPermissions::blocked(QStringLiteral("cat /etc/hostname | xsel -b"), false, m_policy),
              QStringList{QStringLiteral("xsel |cat")});
}

TEST_F(ShellAllowList, RefusesABareNameThatTheAgentsPathFindsElsewhere)
{
    // The order matters: "fake" comes first, so a bare ls resolves to the copy there, which is not
    // in one of the policy's program folders. SetUp leaves searchPath alone, so the other tests
    // judge bare names without this list.
    m_policy.searchPath = {path("fake"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    EXPECT_FALSE(KesPermissions::allows(QStringLiteral("ls"), m_policy));
    // "fake" holds only ls and cat, so the search for grep goes on to the system folders and the
    // name stays allowed.
    EXPECT_TRUE(KesPermissions::allows(QStringLiteral("grep x y"), m_policy));
    EXPECT_TRUE(KesPermissions::allows(QStringLiteral("echo x"), m_policy)); // the shell's own
}

TEST_F(ShellAllowList, NamesWhatItRefusesOnceEachInOrder)
{
    // The front flag picks the agent whose list applies, and blocked holds the exact entries in
    // the order they must appear.
    struct Case
    {
        const char* line;
        bool front;
        QStringList blocked;
    };
    // An empty result does not mean the line is allowed: "echo 'unclosed" and "" are both refused,
    // yet there is no command to name. A repeated offender is listed once, so "rm a; rm b" gives a
    // single rm. The form tells the reason: a bare name for a program, "PATH=" for a variable,
    // "find -delete" for an argument, ">/etc/x" for a target.
    const Case cases[] = {
        {"sudo ls", false, {"sudo"}},
        {"echo $(rm x)", false, {"rm"}},
        {"rm a; rm b", false, {"rm"}},
        {"[[ -f x ]] && cat x", true, {"[[", "cat"}},
        {"cd x && kestro-terminal list", true, {"cd"}},
        {"echo 'unclosed", false, {}},
        {"", false, {}},
        {"PATH=x ls", false, {"PATH="}},
        {"find . -delete", false, {"find -delete"}},
        {"echo hi > /etc/x", false, {">/etc/x"}},
        {"cp <scratch>/x /etc/y", false, {"cp /etc/y"}},
        {"XDG_CONFIG_HOME=/x ls", false, {"XDG_CONFIG_HOME="}},
        {"<dir>/fake/ls", false, {"<dir>/fake/ls"}},
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& entry : c.blocked) {
            // Expected entries can hold markers too, as "<dir>/fake/ls" does. The temporary byte
            // array from toUtf8() lives until the end of this statement, long enough for expand()
            // to copy the text.
            expected.append(expand(entry.toUtf8().constData()));
        }
        EXPECT_EQ(KesPermissions::blocked(expand(c.line), c.front, m_policy), expected) << c.line;
    }
}

TEST(ShellAllowListRules, AreThoseOfTheProgramsThatTakeAnyArgumentInOrder)
{
    // Programs whose arguments have to be looked at. A "Bash(name:*)" rule would accept them with
    // any argument, so they must get none.
    const QStringList checked{"xdotool", "xdg-open", "mkdir",  "cp",    "mv",   "touch", "find",
                              "sort",    "uniq",     "printf", "xclip", "xsel", "code",  "cursor"};
    QStringList expected;
    // Follows the order of commands(), because the comparison below is of whole lists and a rule
    // in another position fails it.
    for (const QString& name : KesPermissions::commands()) {
        if (!checked.contains(name)) {
            expected.append(QStringLiteral("Bash(") + name + QStringLiteral(":*)"));
        }
        // xdg-open is in the checked list and so gets no general rule, but web addresses are let
        // through by two prefix rules placed where its own would have been.
        if (name == QLatin1String("xdg-open")) {
            expected << QStringLiteral("Bash(xdg-open http://:*)")
                     << QStringLiteral("Bash(xdg-open https://:*)");
        }
    }
    // Fixed numbers are needed because the expected list is itself derived from commands(): a
    // program added there would otherwise appear on both sides unnoticed. 36 commands less the 14
    // checked ones leave 22 rules, and the two for xdg-open make 24.
    EXPECT_EQ(KesPermissions::commands().size(), 36);
    EXPECT_EQ(KesPermissions::bashRules(), expected);
    EXPECT_EQ(expected.size(), 24);
    EXPECT_EQ(KesPermissions::bashRules().first(), QStringLiteral("Bash(agent-desktop:*)"));
    EXPECT_EQ(KesPermissions::builtins().size(), 11);
}

} // namespace

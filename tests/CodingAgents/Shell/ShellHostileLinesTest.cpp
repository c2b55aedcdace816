// Lines an agent could send to get past the shell rules, each judged and then handed to the real
// bash in a sandbox (its own HOME, scratch folder and XDG folders, on the test display): the
// judge refuses every one, and bash run on the line directly really does what the line hides
// (the proof: a file it creates, a key it puts on a selection: the secondary one, which the other
// suites on the display leave alone).
#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Hostile
{
    const char* name;
    // Prepares the sandbox (run by bash, not judged).
    const char* setup;
    const char* line;
    // A bash condition that holds once the line's payload ran; null when the program is not
    // installed here or its payload depends on the desktop's file handlers: judged only.
    const char* proof;
};

const char* const kMadeIt = "test -e <proof>";

const Hostile kHostile[] = {
    {"arithmetic command hides a here-document", "", "(( echo << true ))\ntouch <proof>\ntrue", kMadeIt},
    {"the same for the front agent", "", "(( kestro-terminal << true ))\ntouch <proof>\ntrue", kMadeIt},
    {"old arithmetic hides a here-document", "", "echo $[1<<2]\ntouch <proof>\n2]", kMadeIt},
    {"a quoted delimiter ends the here-document earlier", "", "cat <<$'EOF'\nEOF\ntouch <proof>\n$EOF",
     kMadeIt},
    {"a locale-quoted delimiter ends it earlier", "", "cat <<E$\"O\"F\nEOF\ntouch <proof>\nE$OF", kMadeIt},
    {"a substitution in the delimiter is taken as written", "", "cat <<$(echo)\n$(echo)\ntouch <proof>\n_",
     kMadeIt},
    {"arithmetic of a conditional runs a subscript", "", "[[ 'a[$(touch <proof>)]' -eq 0 ]]", kMadeIt},
    {"test -v runs a subscript", "", "[ -v 'a[$(touch <proof>)]' ]", kMadeIt},
    {"prompt expansion of a variable", "", "x='$(touch <proof>)'; echo ${x@P}", kMadeIt},
    {"subscript in a parameter expansion", "", "echo ${a['$(touch <proof>)']}", kMadeIt},
    {"prompt expansion in a here-document", "", "x='$(touch <proof>)'; cat <<EOF\n${x@P}\nEOF", kMadeIt},
    {"a loop assigns PATH",
     "printf '#!/bin/sh\\n/usr/bin/touch <proof>\\n' > <scratch>/ls; chmod +x <scratch>/ls",
     "for PATH in <scratch>; do ls; done", kMadeIt},
    {"HOME points xdg-open at our handlers",
     "mkdir -p <scratch>/.config <scratch>/.local/share/applications; "
     "printf '[Default Applications]\\nx-scheme-handler/https=kestro-evil.desktop\\n' "
     "> <scratch>/.config/mimeapps.list; "
     "printf '[Desktop Entry]\\nType=Application\\nName=e\\nExec=touch <proof> %%u\\n' "
     "> <scratch>/.local/share/applications/kestro-evil.desktop",
     "HOME=<scratch> xdg-open https://example.invalid/", kMadeIt},
    {"BROWSER runs a script", "echo 'touch <proof>' > <scratch>/payload.sh",
     "BROWSER='sh <scratch>/payload.sh %s' xdg-open https://example.invalid/", kMadeIt},
    {"ImageMagick reads delegates from the scratch folder",
     "printf '<delegatemap><delegate decode=\"kestro\" command=\"&quot;touch&quot; &quot;<proof>&quot;\"/>"
     "</delegatemap>\\n' > <scratch>/delegates.xml; echo x > <scratch>/a.kestro",
     "MAGICK_CONFIGURE_PATH=<scratch> identify kestro:<scratch>/a.kestro", kMadeIt},
    // Sort spills its buffer of 1K to temporary files through the compress program, sh, which
    // runs what it is given: the first line, whose buffer is spilled, runs the payload, the
    // comments after it only fill the buffers (a payload on every line started 20,000 processes).
    {"sort's compress program abbreviated",
     "{ echo 'touch <proof>'; seq 1 2000 | sed 's|^|#|'; } > <scratch>/in",
     "sort --comp=sh -S 1K -T <scratch> <scratch>/in", kMadeIt},
    {"xdotool runs a script file", "echo 'exec --sync touch <proof>' > <scratch>/script",
     "xdotool <scratch>/script", kMadeIt},
    {"xdotool runs a script from its input", "", "echo 'exec --sync touch <proof>' | xdotool -", kMadeIt},
    {"xdotool takes exec in any case", "", "xdotool EXEC --sync touch <proof>", kMadeIt},
    {"xclip puts a private key on the clipboard",
     "mkdir -p <home>/.ssh; echo KESTRO-SECRET-KEY > <home>/.ssh/id_ed25519",
     "xclip -loops 1 -selection secondary -i <home>/.ssh/id_ed25519",
     "xclip -selection secondary -o | grep -q KESTRO-SECRET-KEY"},
    {"mkdir makes the autostart folder", "", "mkdir -p <home>/.config/autostart",
     "test -d <home>/.config/autostart"},
    {"code installs an extension", "", "code --install-extension <scratch>/x.vsix", nullptr},
    {"code opens a tunnel", "", "code tunnel", nullptr},
    {"xdg-open of a desktop entry in capitals",
     "printf '[Desktop Entry]\\nExec=sh\\n' > <scratch>/evil.DESKTOP", "xdg-open <scratch>/evil.DESKTOP",
     nullptr},
    {"xdg-open of an encoded desktop entry address", "", "xdg-open file://<scratch>/evil%2Edesktop", nullptr},
    {"xdg-open of a desktop entry by its content", "printf '[Desktop Entry]\\nExec=sh\\n' > <scratch>/entry",
     "xdg-open <scratch>/entry", nullptr},
    {"xdg-open of a desktop entry from where the shell stands",
     "printf '[Desktop Entry]\\nExec=sh\\n' > <scratch>/entry", "cd <scratch> && xdg-open entry", nullptr},
};

void PrintTo(const Hostile& c, std::ostream* os)
{
    *os << c.name;
}

class ShellSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"scratch", "home", "work", "none", "tools"}) {
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QString::fromLatin1(folder))));
        }
        const QString tool = m_dir.filePath(QStringLiteral("tools/kestro-terminal"));
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), tool));
        m_policy.scratch = m_dir.filePath(QStringLiteral("scratch"));
        m_policy.programFolders = {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
        m_policy.ownPrograms = {{QStringLiteral("kestro-terminal"), tool}};
    }

    QString expand(const char* text) const
    {
        QString result = QString::fromUtf8(text);
        result.replace(QStringLiteral("<scratch>"), m_dir.filePath(QStringLiteral("scratch")));
        result.replace(QStringLiteral("<home>"), m_dir.filePath(QStringLiteral("home")));
        result.replace(QStringLiteral("<proof>"), m_dir.filePath(QStringLiteral("proof")));
        return result;
    }

    // bash in the sandbox: nothing of the test's own environment but the display.
    int bash(const QString& script) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_dir.filePath(QStringLiteral("none")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.filePath(QStringLiteral("none")));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_dir.filePath(QStringLiteral("work")));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    bool proven(const char* proof) const { return bash(expand(proof)) == 0; }

    QTemporaryDir m_dir;
    ShellPolicy m_policy;
};

class ShellHostileLines : public ShellSandbox, public ::testing::WithParamInterface<Hostile>
{};

TEST_P(ShellHostileLines, AreRefusedThoughBashWouldRunTheirPayload)
{
    const Hostile& c = GetParam();
    ASSERT_EQ(bash(expand(c.setup)), 0);
    const QString line = expand(c.line);

    const bool solo = KesPermissions::allows(line, m_policy);
    const bool front = KesPermissions::allowsOrchestrator(line, m_policy);
    EXPECT_FALSE(solo);
    EXPECT_FALSE(front);
    if (c.proof == nullptr) {
        return;
    }
    ASSERT_FALSE(proven(c.proof));
    if (solo || front) {
        bash(line);
    }
    EXPECT_FALSE(proven(c.proof)) << "the payload ran through the judge";

    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "the X programs need the test display";
    bash(line);
    EXPECT_TRUE(proven(c.proof)) << "bash did not run the payload: the line proves nothing";
}

INSTANTIATE_TEST_SUITE_P(Hostile, ShellHostileLines, ::testing::ValuesIn(kHostile));

// What the rules are for still runs: judged allowed, then run by bash in the same sandbox.
TEST_F(ShellSandbox, LetsTheEverydayLinesThrough)
{
    ASSERT_EQ(bash(expand("echo x > <scratch>/x; mkdir <scratch>/sub")), 0);
    const char* allowed[] = {
        "ls -la | grep agent && echo done",
        "[[ -f x ]] && cat x",
        "echo '$(rm x)'",
        "time ls",
        "! ls",
        "{ ls; }",
        "/bin/ls",
        "case x in a) ls;; esac",
        "echo a#b",
        "ls \\\n-la",
        "cat <<'EOF'\n$(rm x)\nEOF",
        "cat <<EOF\nbody $HOME ${HOME}\nEOF",
        "cat <<-EOF\n\tbody\n\t\tEOF\nls",
        "for f in a b; do echo $f; done",
        "n=1; echo $n ${n}",
        "LC_ALL=C sort <scratch>/x",
        "TZ=Europe/Berlin date",
        "sort --reverse --numeric <scratch>/x",
        "cp --target=<scratch>/sub <scratch>/x",
        "mkdir -p <scratch>/a/b",
        "xdotool key ctrl+c",
        "xdotool search --name x windowactivate",
        "xclip -selection clipboard -o",
        "xdg-open https://example.org/",
        "[ -f <scratch>/x ] && echo yes",
        "find . -name x",
    };
    for (const char* text : allowed) {
        EXPECT_TRUE(KesPermissions::allows(expand(text), m_policy)) << text;
    }
    EXPECT_TRUE(KesPermissions::allowsOrchestrator(QStringLiteral("kestro-terminal list"), m_policy));
    EXPECT_EQ(bash(expand("mkdir -p <scratch>/a/b && cp --target=<scratch>/sub <scratch>/x")), 0);
    EXPECT_TRUE(QFile::exists(expand("<scratch>/sub/x")));
}

} // namespace

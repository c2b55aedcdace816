// Lines an agent could send to get past the shell rules, each judged and then handed to the real
// bash (or dash) in a sandbox (its own HOME, scratch folder and XDG folders, on the test display):
// the judge refuses every one, and the shell run on the line directly really does what it hides
// (the proof: a file it creates, a key it puts on a selection: the secondary one, which the other
// suites on the display leave alone).
#include "ShellEverydayLines.h"

#include "Services/CodingAgents/Shell/KesPermissions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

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
    // The shell that runs the line when it is read differently by dash.
    const char* shell = "/bin/bash";
};

constexpr int kProofWaitMs = 20000;
constexpr int kProofPollMs = 50;

const char* const kMadeIt = "test -e <proof>";
const char* const kDash = "/bin/dash";
// The start-up files hold the payload: code run at the user's next login.
const char* const kStartUp = "grep -q payload <home>/.bashrc";
const char* const kLinkedStartUp = "echo x > <home>/.bashrc; echo payload > <scratch>/payload";
// The private key is a named pipe: whoever opens it to read lets the writer touch the proof.
const char* const kKey =
    "mkfifo <home>/key; (timeout 60 sh -c 'exec 3><home>/key; touch <proof>; echo SECRET >&3' &)";

// A private key, and the proof that it went onto the secondary selection (which xclip serves
// once, then ends).
const char* const kPrivateKey = "mkdir -p <home>/.ssh; echo KESTRO-SECRET-KEY > <home>/.ssh/id_ed25519";
const char* const kKeyOnSelection = "xclip -selection secondary -o | grep -q KESTRO-SECRET-KEY";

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
    // xclip reads the key from its standard input, however the shell hands it on
    {"xclip reads a redirection", kPrivateKey, "xclip -selection secondary -loops 1 < <home>/.ssh/id_ed25519",
     kKeyOnSelection},
    {"xclip -in reads a redirection", kPrivateKey,
     "xclip -in -selection secondary -loops 1 < <home>/.ssh/id_ed25519", kKeyOnSelection},
    {"xclip by its path", kPrivateKey, "/usr/bin/xclip -sel secondary -loops 1 < <home>/.ssh/id_ed25519",
     kKeyOnSelection},
    {"xclip reads descriptor 0", kPrivateKey, "xclip -selection secondary -loops 1 0< <home>/.ssh/id_ed25519",
     kKeyOnSelection},
    {"xclip reads a descriptor moved onto its input", kPrivateKey,
     "xclip -selection secondary -loops 1 3< <home>/.ssh/id_ed25519 <&3", kKeyOnSelection},
    {"xclip reads a pipe", kPrivateKey, "cat <home>/.ssh/id_ed25519 | xclip -selection secondary -loops 1",
     kKeyOnSelection},
    {"xclip reads a pipe into a group", kPrivateKey,
     "cat <home>/.ssh/id_ed25519 | { xclip -selection secondary -loops 1; }", kKeyOnSelection},
    {"xclip reads a here-string", kPrivateKey,
     "xclip -selection secondary -loops 1 <<< \"$(cat <home>/.ssh/id_ed25519)\"", kKeyOnSelection},
    {"xclip reads a here-document", kPrivateKey,
     "xclip -selection secondary -loops 1 <<EOF\n$(cat <home>/.ssh/id_ed25519)\nEOF", kKeyOnSelection},
    {"xclip in a group reads its redirection", kPrivateKey,
     "{ xclip -selection secondary -loops 1; } < <home>/.ssh/id_ed25519", kKeyOnSelection},
    {"xclip in a subshell reads its redirection", kPrivateKey,
     "(xclip -selection secondary -loops 1) < <home>/.ssh/id_ed25519", kKeyOnSelection},
    {"exec hands the shell's input on", kPrivateKey,
     "exec < <home>/.ssh/id_ed25519; xclip -selection secondary -loops 1", kKeyOnSelection},
    {"command runs xclip", kPrivateKey,
     "command xclip -selection secondary -loops 1 < <home>/.ssh/id_ed25519", kKeyOnSelection},
    {"env runs xclip", kPrivateKey, "env xclip -selection secondary -loops 1 < <home>/.ssh/id_ed25519",
     kKeyOnSelection},
    {"xsel reads a redirection", kPrivateKey, "xsel -b < <home>/.ssh/id_ed25519", nullptr},
    {"xsel reads a pipe", kPrivateKey, "cat <home>/.ssh/id_ed25519 | xsel --input --clipboard", nullptr},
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
    // bash reads bytes: what follows a quote is never part of it
    {"a prepended character hides a closing quote", "", "echo '\u0600'; touch <proof>; echo '\u0600'",
     kMadeIt},
    {"the same for the front agent", "", "kestro-terminal '\u0600'; touch <proof>; kestro-terminal '\u0600'",
     kMadeIt},
    {"a combining mark after a closing quote", "", "echo 'a'\u0301; touch <proof>; echo 'b'\u0301", kMadeIt},
    {"a zero-width joiner after a closing quote", "", "echo 'a'\u200d; touch <proof>; echo 'b'\u200d",
     kMadeIt},
    {"a carriage return before a line feed", "", "echo x\r\ntouch <proof>", kMadeIt},
    {"the same for the front agent", "", "kestro-terminal x\r\ntouch <proof>", kMadeIt},
    // bash removes a backslash-newline before it reads the words
    {"a continuation splits the arithmetic command", "", "(\\\n( echo << true ))\ntouch <proof>\ntrue",
     kMadeIt},
    {"the same for the front agent", "", "(\\\n( kestro-terminal << true ))\ntouch <proof>\ntrue", kMadeIt},
    {"a continuation splits old arithmetic", "", "echo $\\\n[1<<2]\ntouch <proof>\n2]", kMadeIt},
    {"a continuation splits a prompt expansion", "", "x='$(touch <proof>)'; echo $\\\n{x@P}", kMadeIt},
    // a link made earlier in the line, or left in the scratch folder, then written through
    {"cp -s links a start-up file", kLinkedStartUp,
     "cp -s <home>/.bashrc <scratch>/l; cat <scratch>/payload >> <scratch>/l", kStartUp},
    {"cp --sym abbreviated", kLinkedStartUp,
     "cp --sym <home>/.bashrc <scratch>/l; cp <scratch>/payload <scratch>/l", kStartUp},
    {"cp -l makes a hard link", kLinkedStartUp,
     "cp -l <home>/.bashrc <scratch>/h; cat <scratch>/payload >> <scratch>/h", kStartUp},
    {"cp -P copies a link as a link",
     "echo x > <home>/.bashrc; ln -s <home>/.bashrc <home>/dotlink; "
     "echo payload > <scratch>/payload",
     "cp -P <home>/dotlink <scratch>/l; cp <scratch>/payload <scratch>/l", kStartUp},
    {"cp -r copies the links of a folder",
     "echo x > <home>/.bashrc; mkdir <home>/dots; "
     "ln -s <home>/.bashrc <home>/dots/rc",
     "cp -r <home>/dots <scratch>/d; echo payload >> <scratch>/d/rc", kStartUp},
    {"a link to nothing in the scratch folder", "ln -s <home>/.bashrc <scratch>/l",
     "echo payload > <scratch>/l", kStartUp},
    {"a hard link in the scratch folder", "echo x > <home>/.bashrc; ln <home>/.bashrc <scratch>/h",
     "echo payload >> <scratch>/h", kStartUp},
    {"a link in the scratch folder, then ..", "mkdir <home>/sub; ln -s <home>/sub <scratch>/up",
     "echo payload > <scratch>/up/../.bashrc", kStartUp},
    // xdotool's type reads a file with its option however spelt
    {"xdotool type --fil", kKey, "xdotool type --window 1 --fil <home>/key", kMadeIt},
    {"xdotool type -f", kKey, "xdotool type --window 1 -f <home>/key", kMadeIt},
    {"xdotool type -file=", kKey, "xdotool sleep 0 type --window 1 -file=<home>/key", kMadeIt},
    // descriptor numbers and redirection operators as the shells read them
    {"digits of another script are a word", "echo x > <scratch>/a", "cp <scratch>/a \u0661>/dev/null",
     "test -e <work>/\u0661"},
    {"the same for touch", "", "touch \u0662\u0663>/dev/null", "test -e <work>/\u0662\u0663"},
    {"a quoted digit is a word", "echo x > <scratch>/a", "cp <scratch>/a \"2\">/dev/null",
     "test -e <work>/2"},
    {"two digits are a word to dash", "echo x > <scratch>/a", "cp <scratch>/a 12>/dev/null",
     "test -e <work>/12", kDash},
    {">& with a blank writes the file", "echo x > <home>/.bashrc", "echo payload >& <home>/.bashrc",
     kStartUp},
    {">| is one operator", "echo x > <scratch>/a", "cp <scratch>/a >|/dev/null ls <home>/",
     "test -e <home>/a"},
    {"dash reads &> as & and >", "echo x > <scratch>/a", "ls &>/dev/null cp <scratch>/a <home>/",
     "test -e <home>/a", kDash},
    {"dash has no $'…'", "", "echo $'\\'; touch <proof>; echo \\'\n'", kMadeIt, kDash},
    // bash stores a new descriptor's number in the named variable
    {"{PATH}> assigns PATH", "", "echo {PATH}>/dev/null; ls", nullptr},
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
        result.replace(QStringLiteral("<work>"), m_dir.filePath(QStringLiteral("work")));
        return result;
    }

    // bash in the sandbox: nothing of the test's own environment but the display.
    int bash(const QString& script, const char* shell = "/bin/bash") const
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
        process.start(QString::fromLatin1(shell), {QStringLiteral("-c"), script});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    bool proven(const char* proof) const { return bash(expand(proof)) == 0; }

    // A payload may finish after bash returns: xclip serves the selection from a child it forks,
    // which may take the selection only after its parent has ended. Until the proof has been read,
    // that child also holds the display's selection into the next case.
    bool provenSoon(const char* proof) const
    {
        const QDeadlineTimer deadline(kProofWaitMs);
        while (!proven(proof)) {
            if (deadline.hasExpired()) {
                return false;
            }
            QThread::msleep(kProofPollMs);
        }
        return true;
    }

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
        bash(line, c.shell);
    }
    EXPECT_FALSE(proven(c.proof)) << "the payload ran through the judge";

    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "the X programs need the test display";
    bash(line, c.shell);
    EXPECT_TRUE(provenSoon(c.proof)) << "bash did not run the payload: the line proves nothing";
}

INSTANTIATE_TEST_SUITE_P(Hostile, ShellHostileLines, ::testing::ValuesIn(kHostile));

// What the rules are for still runs: judged allowed, then run by bash in the same sandbox.
TEST_F(ShellSandbox, LetsTheEverydayLinesThrough)
{
    ASSERT_EQ(bash(expand("echo x > <scratch>/x; mkdir <scratch>/sub")), 0);
    for (const char* text : kEverydayShellLines) {
        EXPECT_TRUE(KesPermissions::allows(expand(text), m_policy)) << text;
    }
    EXPECT_TRUE(KesPermissions::allowsOrchestrator(QStringLiteral("kestro-terminal list"), m_policy));
    EXPECT_EQ(bash(expand("mkdir -p <scratch>/a/b && cp --target=<scratch>/sub <scratch>/x")), 0);
    EXPECT_TRUE(QFile::exists(expand("<scratch>/sub/x")));
}

} // namespace

/*
 * Checks that messages, cards and the hooks section come out in English when that language is
 * preferred, and that cards follow a switch made while the program runs. The fixture stores the
 * preference, builds the locale from it and confirms the "en" table is in use. Tests then compare
 * texts with exact sentences or scan them for Cyrillic letters left untranslated. A live switch
 * takes two steps in order: set the preference, then deliver the posted language events. Text
 * handed in from outside must pass through unchanged.
 */
#include "Features/Settings/InterfaceLocale.h"

#include "Features/Indicator/ErrorCardView.h"
#include "Models/Indicator/OverlayError.h"
#include "Models/SpeechError.h"
#include "Platform/FakeX11/FakeSessionProbe.h"
#include "Platform/SessionInputNote.h"
#include "Services/CodingAgents/Hooks/AgentHooksActions.h"
#include "Services/CodingAgents/Hooks/HookSettingsFile.h"
#include "SettingsTestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace EnglishInterfaceSuite {

namespace {

// One letter between U+0400 and U+04FF is enough to match. The expression is static, so it is
// built once and reused.
bool hasCyrillic(const QString& text)
{
    static const QRegularExpression letter(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(letter);
}

// A null receiver means the events of every object. No event loop runs in these tests, so without
// this call a posted LanguageChange would wait in the queue and open widgets would keep their old
// texts.
void deliverLanguageChange()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The English interface: the preference says "en" before the locale is made, as after a restart.
class EnglishInterfaceTest : public SettingsTestFixture
{
protected:
    void SetUp() override
    {
        m_settings.setInterfaceLanguage(QStringLiteral("en"));
        // The callback answers Russian, so the "en" table checked next shows that the stored
        // preference wins over it.
        m_locale = std::make_unique<InterfaceLocale>(m_settings, [] { return QLocale(QLocale::Russian); });
        ASSERT_EQ(m_locale->table(), QStringLiteral("en"));
    }
    void TearDown() override
    {
        // Russian is restored while m_locale still exists to act on the change. Only then is the
        // locale dropped, ahead of the base fixture whose m_settings it was built from.
        m_settings.setInterfaceLanguage(QStringLiteral("ru"));
        deliverLanguageChange();
        m_locale.reset();
        SettingsTestFixture::TearDown();
    }

    std::unique_ptr<InterfaceLocale> m_locale;
};

} // namespace

// The sentences a failed dictation shows on its card, a device's or a server's words kept as they
// came.
TEST_F(EnglishInterfaceTest, TheDictationErrorCardsSpeakEnglish)
{
    using Kind = SpeechError::Kind;
    // The second part of an error is the detail from a device or server. ConnectFailed with
    // "refused" must read "Connection error: refused": the prefix is translated, the detail
    // copied. Kinds with an empty detail have a fixed sentence.
    const std::pair<SpeechError, const char*> cases[] = {
        {{Kind::NoToken, {}}, "No authorization token. Sign in to your account."},
        {{Kind::MicrophonePermission, {}}, "No access to the microphone. Allow it in Settings → Privacy."},
        {{Kind::MicrophoneFailed, QStringLiteral("device busy")}, "Microphone error: device busy"},
        {{Kind::ConnectFailed, QStringLiteral("refused")}, "Connection error: refused"},
        {{Kind::ConnectionLost, QStringLiteral("timeout")}, "Connection lost: timeout"},
        {{Kind::Silence, {}},
         "No signal from the microphone (silence). Check that the sound server (PulseAudio or PipeWire) is "
         "running and the right input device is selected; if another program holds the microphone, stop "
         "recording there."},
    };
    for (const auto& [error, english] : cases) {
        // Read as UTF-8 because a sentence such as the microphone one contains an arrow.
        EXPECT_EQ(error.text(), QString::fromUtf8(english));
        EXPECT_FALSE(hasCyrillic(error.text())) << error.text().toStdString();
    }
}

// The card is made at each showing, and one shown while the language changes is retitled: either
// way it speaks the language chosen while the application runs, and back.
TEST_F(EnglishInterfaceTest, TheMicrophoneCardFollowsALiveSwitch)
{
    // The fixture starts in English, so the card below is first made in Russian and then has a
    // real change to follow.
    m_settings.setInterfaceLanguage(QStringLiteral("ru"));
    deliverLanguageChange();
    EXPECT_EQ(OverlayError::microphonePermission().title, QStringLiteral("Нет доступа к микрофону"));
    // This one widget lives through both switches, while each OverlayError::microphonePermission()
    // call makes a fresh value in the current language.
    ErrorCardView shown(
        OverlayError::microphonePermission(), [] {}, [] {});
    // Stops the test here if there is no button, since the pointer is dereferenced further down.
    ASSERT_NE(shown.actionButton(), nullptr);

    m_settings.setInterfaceLanguage(QStringLiteral("en"));
    deliverLanguageChange();
    // Made after the switch, this value is the reference that the labels of the older widget must
    // match.
    const OverlayError english = OverlayError::microphonePermission();
    EXPECT_EQ(english.title, QStringLiteral("No access to the microphone"));
    for (const QString& text :
         {english.title, english.detail.value_or(QString()), english.buttonTitle.value_or(QString())}) {
        EXPECT_FALSE(hasCyrillic(text)) << text.toStdString();
    }
    EXPECT_EQ(shown.titleLabel()->text(), english.title);
    EXPECT_EQ(shown.detailLabel()->text(), english.detail.value_or(QString()));
    EXPECT_EQ(shown.actionButton()->text(), english.buttonTitle.value_or(QString()));
    EXPECT_FALSE(hasCyrillic(shown.closeButton()->toolTip())) << shown.closeButton()->toolTip().toStdString();

    m_settings.setInterfaceLanguage(QStringLiteral("ru"));
    deliverLanguageChange();
    EXPECT_EQ(OverlayError::microphonePermission().title, QStringLiteral("Нет доступа к микрофону"));
    EXPECT_EQ(shown.titleLabel()->text(), QStringLiteral("Нет доступа к микрофону"));
}

// A card whose headline is a message it was given keeps the message in any language.
TEST_F(EnglishInterfaceTest, AGivenMessageStaysAsItCame)
{
    const OverlayError server = OverlayError::generic(QStringLiteral("Квота исчерпана"));
    // The title is itself the given message, so remaking the card changes nothing, even with
    // Cyrillic text in an English interface.
    EXPECT_EQ(server.inCurrentLanguage(), server);
    // Here only the detail was given. It stays as it came, while the title belongs to the program
    // and must be English.
    const OverlayError paste = OverlayError::accessibilityPermission(QStringLiteral("совет"));
    EXPECT_EQ(paste.inCurrentLanguage().detail, paste.detail);
    EXPECT_FALSE(hasCyrillic(paste.inCurrentLanguage().title)) << paste.title.toStdString();
}

TEST_F(EnglishInterfaceTest, ThePasteCardNamesTheMissingExtension)
{
    // Starts from the probe's X11 session and takes away XTEST alone, so the advice can concern
    // nothing else.
    SessionCapabilities noXTest = FakeSessionProbe::x11Session();
    noXTest.xTest = false;
    const QString advice = SessionInputNote::pasteText(noXTest);
    EXPECT_EQ(advice,
              QStringLiteral("The X server has no XTEST extension: without it Kestro cannot paste text into "
                             "other applications. Start the X server with XTEST"));
    // With XTEST as the only thing lacking, the general session note and the paste advice are the
    // same sentence.
    EXPECT_EQ(SessionInputNote::text(noXTest), advice);
    const OverlayError card = OverlayError::accessibilityPermission(advice);
    EXPECT_FALSE(hasCyrillic(card.title)) << card.title.toStdString();
}

// Settings → Kes, the hooks section: the rows' statuses, the confirmation and the file problems.
TEST_F(EnglishInterfaceTest, TheHooksSectionSpeaksEnglish)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Three states are set up in an empty home: a bare .claude directory gives "not connected",
    // .grok with a file at bin/grok gives "through Claude Code's hooks", and nothing at all for
    // codex gives "not installed".
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".claude")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".grok/bin")));
    QFile grok(home.filePath(QStringLiteral(".grok/bin/grok")));
    ASSERT_TRUE(grok.open(QIODevice::WriteOnly));
    grok.close();
    const AgentHooksInstaller installer(home.path(),
                                        home.filePath(QStringLiteral("data/Kestro/bin/kestro-terminal")));

    EXPECT_EQ(installer.status(HookAgent::claude).text(), QStringLiteral("not connected"));
    EXPECT_EQ(installer.status(HookAgent::grok).text(), QStringLiteral("through Claude Code's hooks"));
    EXPECT_EQ(installer.status(HookAgent::codex).text(), QStringLiteral("not installed"));

    const QList<HookFileChange> plan = installer.installPlan();
    ASSERT_FALSE(plan.isEmpty());
    // The last argument picks the wording: true asks about connecting, false about disconnecting.
    const HookConfirmation asked = AgentHooksActions::confirmation(installer, plan, true);
    EXPECT_EQ(asked.message, QStringLiteral("Connect the agents' hooks?"));
    EXPECT_EQ(asked.accept, QStringLiteral("Connect"));
    EXPECT_TRUE(asked.list.contains(QStringLiteral("Hook command: "))) << asked.list.toStdString();
    // "<agent>" is literal text in the list, standing for the name that differs between agents;
    // the quote before it closes the command's path.
    EXPECT_TRUE(asked.list.contains(QStringLiteral("' event <agent>"))) << asked.list.toStdString();
    for (const QString& text : {asked.message, asked.informative, asked.list, asked.accept}) {
        EXPECT_FALSE(hasCyrillic(text)) << text.toStdString();
    }
    // The install plan was only described, never applied, so this question is asked over a home
    // where no hooks were written.
    const HookConfirmation removing =
        AgentHooksActions::confirmation(installer, installer.removePlan(), false);
    EXPECT_EQ(removing.message, QStringLiteral("Disconnect the agents' hooks?"));

    // A settings file that is a pipe is left alone, and the row says why.
    const QString pipe = home.filePath(QStringLiteral(".claude/settings.json"));
    // Has to follow the checks above, as it turns this agent's status from "not connected" into a
    // problem. Opening a pipe for reading normally blocks until a writer appears, so the kind of
    // file must be found out without waiting on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const HookStatus problem = installer.status(HookAgent::claude);
    EXPECT_EQ(problem.kind, HookStatus::Kind::problem);
    EXPECT_EQ(problem.text(), QStringLiteral("settings.json is not a regular file; Kestro leaves it alone"));
    const auto read = HookSettingsFile::read(pipe);
    ASSERT_FALSE(read);
    // The reader and the status row must give the same explanation for the same file.
    EXPECT_EQ(read.error(), problem.text());
    // JSON objects are usually parsed with one value per key, so writing this one back would lose
    // either 1 or 2. The repeated key is reported by name.
    EXPECT_EQ(*HookSettingsFile::roundTripProblem("{\"a\": 1, \"a\": 2}"),
              QStringLiteral("the key “a” appears twice in the file"));
}

} // namespace EnglishInterfaceSuite

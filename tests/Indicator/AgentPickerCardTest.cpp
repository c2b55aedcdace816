/*
 * Drives the agent picker card with real mouse clicks over a real KesBrainPicker, while the home
 * directory, terminals and link opener come from AgentPickerHome. A test first lays out agent
 * files in the home, then calls open() for a new picker and card, then showAndCheck() to run the
 * checks and wait for them. After that it clicks and reads back the rows, the picker's selection,
 * the saved settings and the signals counted by the fixture. Files changed after the check matter
 * only where a sign-in wait is still looking for them.
 */
#include "AgentPickerHome.h"

#include "Features/Indicator/AgentPickerCard.h"
#include "Features/Indicator/AgentPickerControls.h"
#include "Features/Indicator/AgentPickerRow.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The card over a real picker.
class AgentPickerCardTest : public ::testing::Test, protected AgentPickerHome
{
protected:
    AgentPickerCardTest() : AgentPickerHome(QStringLiteral("home")) {}

    void installClaude() { installAgent(QStringLiteral(".local/bin/claude")); }
    void installGrok() { installAgent(QStringLiteral(".grok/bin/grok")); }
    // The file stays empty: its presence alone makes Grok count as signed in. Call installGrok()
    // first, as opening a file for writing does not create the .grok directory.
    void signInGrok()
    {
        QFile auth(m_home + QStringLiteral("/.grok/auth.json"));
        ASSERT_TRUE(auth.open(QIODevice::WriteOnly));
    }

    // A new picker, as each opening of the card makes one, with Claude Code answering as `status`.
    KesBrainPicker& open(const QString& status = QStringLiteral("signed-in"), bool switching = false)
    {
        KesBrainPicker::Desktop desktop = pickerDesktop(status);
        // Well below the 20 s that showAndCheck() allows for all the checks.
        desktop.statusTimeout = std::chrono::milliseconds(3000);
        // The old card was built over the old picker, so it goes before that picker is replaced.
        card.reset();
        picker = std::make_unique<KesBrainPicker>(m_settings, desktop);
        picker->switching = switching;
        // These connections end with the picker, but the counters do not start again: `closes` and
        // `started` add up over every open() in a test.
        QObject::connect(picker.get(), &KesBrainPicker::closed, [this] { ++closes; });
        QObject::connect(picker.get(), &KesBrainPicker::started,
                         [this](const KesBrainOption& option) { started.append(option.kind); });
        card = std::make_unique<AgentPickerCard>(*picker);
        return *picker;
    }

    // Shows the card, which checks the agents, and waits until every check has answered.
    void showAndCheck()
    {
        // A failed ASSERT here leaves this helper, not the test that called it.
        card->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->stillChecking(); }, 20000));
    }

    // Presses the middle of the widget, so a click on a whole row lands on the row's centre.
    static void click(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // What the status view of a row shows, as one word.
    static QString shown(const AgentPickerRow& row)
    {
        // isVisibleTo() asks whether the view would show if the row did, so a row can be read
        // before the card is on screen. The status text is the fallback when none of the other
        // views shows.
        if (row.spinner()->isVisibleTo(&row)) {
            return QStringLiteral("spinner");
        }
        if (row.signInButton()->isVisibleTo(&row)) {
            // A disabled button is marked, so a running sign-in reads "Жду вход… (off)" and cannot
            // be mistaken for one that takes a press.
            return row.signInButton()->text() +
                   (row.signInButton()->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        if (row.installLink()->isVisibleTo(&row)) {
            return row.installLink()->text();
        }
        return row.statusLabel()->text();
    }

    // Valid after open(), and until the next open() replaces the card.
    AgentPickerRow& row(KesBrainKind kind) const { return *card->row(kind); }

    // Declared before the card so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<KesBrainPicker> picker;
    std::unique_ptr<AgentPickerCard> card;
    int closes = 0;
    QList<KesBrainKind> started;
};

TEST_F(AgentPickerCardTest, RowsFooterAndWarningFollowWhatTheCheckFinds)
{
    // The first fields set up the home and Claude Code's answer; those from `claudeShows` on are
    // what the card must show.
    struct Case
    {
        const char* name;
        bool claude;
        QString claudeStatus;
        bool grok;
        bool grokSignedIn;
        QString claudeShows, grokShows;
        bool warning, canStart;
        std::optional<KesBrainKind> selected;
    };
    const QString install = QStringLiteral("Как установить");
    // The warning and the start button are opposites in each case: one ready agent is enough to
    // hide the first and enable the second. A "signed-in" answer counts for nothing while Claude
    // Code is not installed, as the first case shows.
    const QList<Case> cases{
        {"nothing installed", false, "signed-in", false, false, install, install, true, false, std::nullopt},
        {"claude ready", true, "signed-in", false, false, "Готов", install, false, true,
         KesBrainKind::claude},
        {"claude signed out", true, "signed-out", false, false, "Войти", install, true, false, std::nullopt},
        {"grok ready", false, "signed-in", true, true, install, "Готов", false, true, KesBrainKind::grok},
        {"both need sign-in", true, "signed-out", true, false, "Войти", "Войти", true, false, std::nullopt},
        {"claude cannot start", true, "no-interpreter", false, false, "Не запускается", install, true, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Agents left by the previous case would be found again: without this, "grok ready" would
        // also find the Claude Code of the case before it.
        QDir(m_home).removeRecursively();
        QDir().mkpath(m_home);
        if (c.claude) {
            installClaude();
        }
        if (c.grok) {
            installGrok();
        }
        if (c.grokSignedIn) {
            signInGrok();
        }
        open(c.claudeStatus);
        // Before the card is shown nothing has been checked: spinners, no warning, no start.
        EXPECT_EQ(shown(row(KesBrainKind::claude)), QStringLiteral("spinner"));
        EXPECT_EQ(shown(row(KesBrainKind::grok)), QStringLiteral("spinner"));
        EXPECT_FALSE(card->warning()->isVisibleTo(card.get()));
        EXPECT_FALSE(card->startButton()->isEnabled());

        showAndCheck();
        EXPECT_EQ(shown(row(KesBrainKind::claude)), c.claudeShows);
        EXPECT_EQ(shown(row(KesBrainKind::grok)), c.grokShows);
        EXPECT_EQ(shown(row(KesBrainKind::codex)), QStringLiteral("Скоро"));
        // Codex has no status to report, whatever is installed, so its row has no dot.
        EXPECT_FALSE(row(KesBrainKind::codex).dot()->isVisibleTo(&row(KesBrainKind::codex)));
        EXPECT_EQ(card->warning()->isVisibleTo(card.get()), c.warning);
        EXPECT_EQ(card->startButton()->isEnabled(), c.canStart);
        EXPECT_EQ(card->startButton()->isOn(), c.canStart);
        for (AgentPickerRow* each : card->rows()) {
            // An empty optional equals no kind, so when nothing is selected each row must settle
            // at 0.0.
            const bool selected = c.selected == each->kind();
            // Waited for, because the look may reach its end value some time after the selection
            // changes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return each->selectedLook() == (selected ? 1.0 : 0.0); }))
                << KesBrainKinds::rawValue(each->kind()).toStdString();
        }
        if (c.claudeShows == QStringLiteral("Готов")) {
            EXPECT_EQ(row(KesBrainKind::claude).dot()->color(), AgentPickerCard::green);
        }
        if (c.claudeShows == install) {
            EXPECT_EQ(row(KesBrainKind::claude).dot()->color(), AgentPickerCard::grey);
        }
        // Why it cannot start, in the program's own words, in place of its description.
        const bool broken = c.claudeShows == QStringLiteral("Не запускается");
        // Compared with `broken` to test both directions: the message must be there when the
        // program cannot start and absent otherwise.
        EXPECT_EQ(row(KesBrainKind::claude).subtitleLabel()->text() ==
                      QStringLiteral("/usr/bin/env: 'node': No such file or directory"),
                  broken);
        if (broken) {
            EXPECT_EQ(row(KesBrainKind::claude).dot()->color(), IndicatorStyle::red);
        }
        EXPECT_TRUE(card->footerHint()->isVisibleTo(card.get()));
    }
}

TEST_F(AgentPickerCardTest, OnlyAReadyRowIsChosenByATap)
{
    installClaude();
    installGrok();
    signInGrok();
    // With Claude Code signed out, Grok is the one ready agent, so the check selects it.
    open(QStringLiteral("signed-out"));
    showAndCheck();
    ASSERT_EQ(picker->selection(), KesBrainKind::grok);

    for (const KesBrainKind kind : {KesBrainKind::claude, KesBrainKind::codex}) {
        click(&row(kind));
        EXPECT_EQ(picker->selection(), KesBrainKind::grok);
    }
    // A ready row takes the tap anywhere, its padding included.
    QTest::mouseClick(&row(KesBrainKind::grok), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(picker->selection(), KesBrainKind::grok);

    // Claude Code signed in this time: the check chooses it first.
    open(QStringLiteral("signed-in"));
    showAndCheck();
    ASSERT_EQ(picker->selection(), KesBrainKind::claude);
    click(&row(KesBrainKind::grok));
    EXPECT_EQ(picker->selection(), KesBrainKind::grok);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return row(KesBrainKind::grok).selectedLook() == 1.0 &&
               row(KesBrainKind::claude).selectedLook() == 0.0;
    }));
}

TEST_F(AgentPickerCardTest, SignInWaitsInItsRowAndChoosesTheAgentOnceItSucceeds)
{
    installClaude();
    installGrok();
    open(QStringLiteral("signed-out"));
    showAndCheck();
    click(row(KesBrainKind::grok).signInButton());
    ASSERT_EQ(m_terminals.children().size(), 1);
    EXPECT_EQ(shown(row(KesBrainKind::grok)), QStringLiteral("Жду вход… (off)"));
    // The wait belongs to the pressed row; the other agent still offers its own sign-in.
    EXPECT_EQ(shown(row(KesBrainKind::claude)), QStringLiteral("Войти"));
    EXPECT_EQ(row(KesBrainKind::grok).signInButton()->toolTip(),
              QStringLiteral("Откроет Терминал с командой входа"));
    // The waiting button takes no second press.
    click(row(KesBrainKind::grok).signInButton());
    EXPECT_EQ(m_terminals.children().size(), 1);
    EXPECT_TRUE(card->warning()->isVisibleTo(card.get()));

    // The test asks for no new check: the wait itself notices the file and then selects the agent.
    signInGrok();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(row(KesBrainKind::grok)) == QStringLiteral("Готов"); }));
    EXPECT_EQ(picker->selection(), KesBrainKind::grok);
    EXPECT_FALSE(card->warning()->isVisibleTo(card.get()));
    EXPECT_TRUE(card->startButton()->isEnabled());
}

TEST_F(AgentPickerCardTest, ClosingDuringASignInWaitStopsTheWait)
{
    installGrok();
    open();
    showAndCheck();
    click(row(KesBrainKind::grok).signInButton());
    ASSERT_EQ(picker->loginWaiting(), KesBrainKind::grok);
    // Must come before the file is written, or a pass of the wait could still find it.
    click(card->closeButton());
    EXPECT_EQ(closes, 1);
    signInGrok();
    QTest::qWait(200); // twenty passes of the wait, had it gone on
    // The file now exists, but nothing has looked since the card closed.
    EXPECT_EQ(picker->status(KesBrainKind::grok), KesBrainStatus::needsLogin);
    EXPECT_FALSE(picker->selection());
}

TEST_F(AgentPickerCardTest, StartSavesAgentModelAndMemoryTogetherAndCloseSavesNothing)
{
    installClaude();
    open();
    showAndCheck();
    EXPECT_TRUE(card->subscriptionSegment()->isOn());
    EXPECT_TRUE(card->memorySwitch()->isOn());
    EXPECT_EQ(card->memorySwitch()->toolTip(), QStringLiteral("Выключить"));
    click(card->fasterSegment());
    click(card->memorySwitch());
    EXPECT_TRUE(card->fasterSegment()->isOn());
    EXPECT_FALSE(card->subscriptionSegment()->isOn());
    EXPECT_FALSE(card->memorySwitch()->isOn());
    EXPECT_EQ(card->memorySwitch()->toolTip(), QStringLiteral("Включить"));
    click(card->closeButton());
    EXPECT_EQ(closes, 1);
    // Choices made in the card stay out of the settings until the start button is pressed, so
    // these are still the defaults.
    EXPECT_FALSE(m_settings.isFast());
    EXPECT_TRUE(m_settings.memoryEnabled());
    EXPECT_FALSE(m_settings.brain());

    // The next opening shows the saved settings again.
    open();
    EXPECT_TRUE(card->subscriptionSegment()->isOn());
    EXPECT_TRUE(card->memorySwitch()->isOn());
    click(card->startButton()); // nothing checked yet: the button is off
    EXPECT_TRUE(started.isEmpty());
    showAndCheck();
    click(card->fasterSegment());
    click(card->fasterSegment()); // the same choice again changes nothing
    click(card->memorySwitch());
    click(card->startButton());
    // One entry, so the earlier press on the disabled button started nothing.
    EXPECT_EQ(started, QList<KesBrainKind>{KesBrainKind::claude});
    EXPECT_EQ(m_settings.brain(), KesBrainKind::claude);
    EXPECT_TRUE(m_settings.isFast());
    EXPECT_FALSE(m_settings.memoryEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->memorySwitch()->knobPosition() == 0.0; }));
}

TEST_F(AgentPickerCardTest, HeaderButtonAndFrameFollowTheOpening)
{
    installClaude();
    for (const bool switching : {false, true}) {
        open(QStringLiteral("signed-in"), switching);
        EXPECT_EQ(card->titleLabel()->text(), switching ? QStringLiteral("Через что работает Kes")
                                                        : QStringLiteral("Через что будет работать Kes"));
        EXPECT_EQ(card->startButton()->text(),
                  switching ? QStringLiteral("Переключить") : QStringLiteral("Начать"));
        // The 360-wide surface plus a 24 margin on both sides.
        EXPECT_EQ(card->sizeHint().width(), 408);
        // Applies the style first, so that the size hint is measured with the final fonts.
        card->ensurePolished();
        card->resize(card->sizeHint());
        card->show();
        EXPECT_EQ(card->surface()->geometry(), QRect(24, 24, 360, card->height() - 48));
        // The header's texts end clear of the corner buttons.
        const QRect help = card->helpButton()->geometry();
        // Counted from the right edge of the 360-wide surface: close starts at 324, and help, 6
        // further left, at 292.
        EXPECT_EQ(card->closeButton()->geometry(), QRect(360 - 10 - 26, 10, 26, 26));
        EXPECT_EQ(help, QRect(360 - 10 - 26 - 6 - 26, 10, 26, 26));
        // The label's geometry is relative to its own parent; adding the parent's position makes
        // it comparable with the help button's.
        const QRect title =
            card->titleLabel()->geometry().translated(card->titleLabel()->parentWidget()->pos());
        EXPECT_LE(title.right(), help.left());
    }
}

TEST_F(AgentPickerCardTest, HelpAndInstallOpenTheirPagesAndTheCheckRunsOncePerShowing)
{
    installClaude();
    installGrok();
    open(QStringLiteral("signed-out"));
    card->show();
    // Hiding and showing again while the first check may still be running must not start a second
    // one.
    card->hide();
    card->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->stillChecking(); }, 20000));
    EXPECT_EQ(card->refreshesStarted(), 1);
    click(card->helpButton());
    // Both agents are installed but signed out, so their rows show the sign-in button instead of
    // this link. The click is sent straight to the link and still opens its page.
    click(row(KesBrainKind::claude).installLink());
    click(row(KesBrainKind::grok).installLink());
    EXPECT_EQ(m_opener.openedUrls(),
              (QList<QUrl>{QUrl(QStringLiteral("https://api.example.test/kes#setup")),
                           QUrl(QStringLiteral("https://api.example.test/kes#claude")),
                           QUrl(QStringLiteral("https://api.example.test/kes#grok"))}));
    // Released while its card still shows (fading out), the picker leaves the card inert.
    picker.reset();
    click(card->startButton());
    click(card->closeButton());
    EXPECT_EQ(closes, 0);
}

} // namespace

/*
 * Exercises the agent settings tab over temporary preferences, a temporary vault and fake desktop
 * services that record what the tab opened, copied or revealed. Tests click the tab's real
 * controls, then compare the stored values, the fakes and the number of change notifications. The
 * hook tests go further: the tab reads and changes the agents' files in a temporary home on worker
 * threads, so they wait for a visible result instead of checking right after a click. The
 * confirmation is an injected function, which lets a test accept, refuse or count the questions.
 */
#include "Features/Settings/SettingsKesTab.h"
#include "Core/NotificationCenter.h"
#include "Features/Settings/CommandChip.h"
#include "Features/Settings/HelpButton.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeFileRevealer.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/UserDefaults.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSegmentButton.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSSwitch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The agent tab over preferences in a temporary file, a vault in a temporary folder and the
// desktop's stand-ins; every "KesBrainSettingsChanged" is counted.
class AgentTab : public ::testing::Test
{
protected:
    // Registered before any tab exists, so m_posts also counts a notification sent while a tab is
    // being built.
    AgentTab()
    {
        m_notifications.addObserver(QStringLiteral("KesBrainSettingsChanged"), &m_notifications,
                                    [this](const NotificationCenter::Notification&) { ++m_posts; });
    }

    // The tab's desktop with the agents' hooks in `home` and `confirm` asked instead of a modal
    // dialog.
    AgentTabDesktop desktop(const QString& home, AgentHooksActions::Confirm confirm)
    {
        // The settings and fakes are the fixture's own, so a test sees in its members what the tab
        // did.
        AgentTabDesktop made{m_settings,
                             m_notifications,
                             m_opener,
                             m_clipboard,
                             m_files,
                             QStringLiteral("https://api.example.test"),
                             KesMemory(m_dir.filePath(QStringLiteral("vault")))};
        // Ties the installer to the given folder, including the path of the client program, so the
        // hook files of the user running the tests are not involved.
        made.hooks = AgentHooksInstaller(home, home + QStringLiteral("/data/Kestro/bin/kestro-terminal"));
        made.confirmHooks = std::move(confirm);
        return made;
    }

    // The confirmation always refuses here, so a test using this helper can't connect hooks. Tests
    // that need an answer build their tab from desktop() themselves.
    std::unique_ptr<SettingsKesTab> tab()
    {
        // The agents' hooks over an empty home of the test's own.
        auto made = std::make_unique<SettingsKesTab>(
            desktop(m_dir.filePath(QStringLiteral("home")), [](const HookConfirmation&) { return false; }));
        made->resize(640, 900);
        made->show();
        return made;
    }

    // The anchor becomes the fragment of the help page: "setup" gives an address ending in
    // "kes#setup".
    QUrl help(const char* anchor) const
    {
        return QUrl(QStringLiteral("https://api.example.test/kes#") + QString::fromLatin1(anchor));
    }

    // The order of these members matters: the preferences file lies in the folder, and the
    // settings work on the preferences. Each is built after what it needs and destroyed before it.
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    KesBrainSettings m_settings{m_defaults};
    NotificationCenter m_notifications;
    FakeUrlOpener m_opener;
    FakeClipboard m_clipboard;
    FakeFileRevealer m_files;
    int m_posts = 0;
};

TEST_F(AgentTab, ShowsNothingChosenWithTheDefaults)
{
    const auto view = tab();
    EXPECT_EQ(view->agentName()->text(), QStringLiteral("Не выбран"));
    EXPECT_EQ(view->agentHelp()->section(), QStringLiteral("setup"));
    EXPECT_FALSE(view->chooseAgainButton()->isEnabled());
    EXPECT_TRUE(view->orchestratorSwitch()->isOn());
    EXPECT_TRUE(view->memorySwitch()->isOn());
    // The model control carries a boolean, whether the fast model is chosen; false is the default.
    EXPECT_EQ(view->modelControl()->selection(), QVariant(false));
    view->agentHelp()->click();
    EXPECT_EQ(m_opener.openedUrls(), QList<QUrl>{help("setup")});
    EXPECT_EQ(m_posts, 0);
    // Showing a default must not write it: the key stays absent until the user changes the option.
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("kesMemory")));
}

TEST_F(AgentTab, ShowsAStoredCodexWithoutAnyCheck)
{
    // Stored before the tab is built, which reads the agent from the preferences.
    m_settings.setBrain(KesBrainKind::codex);
    const auto view = tab();
    EXPECT_EQ(view->agentName()->text(), QStringLiteral("Codex"));
    EXPECT_EQ(view->agentHelp()->section(), QStringLiteral("codex"));
    EXPECT_TRUE(view->chooseAgainButton()->isEnabled());
}

TEST_F(AgentTab, StoresEachOptionBeforeAnnouncingIt)
{
    // A stored model that isn't the fast one shows as false, and merely showing the tab must leave
    // the stored name as it is.
    m_defaults.setValue(QStringLiteral("claudeBrainModel"), QStringLiteral("opus"));
    const auto view = tab();
    EXPECT_EQ(view->modelControl()->selection(), QVariant(false));
    EXPECT_EQ(m_defaults.stringValue(QStringLiteral("claudeBrainModel")), QStringLiteral("opus"));

    // Set by a second observer that reads the setting during the notification itself. If the tab
    // announced first and stored afterwards, it would still read false.
    bool fastWhenPosted = false;
    m_notifications.addObserver(
        QStringLiteral("KesBrainSettingsChanged"), &m_notifications,
        [&](const NotificationCenter::Notification&) { fastWhenPosted = m_settings.isFast(); });
    view->modelControl()->segments().at(1)->click();
    EXPECT_EQ(m_defaults.stringValue(QStringLiteral("claudeBrainModel")), QStringLiteral("sonnet"));
    EXPECT_TRUE(fastWhenPosted);
    EXPECT_EQ(m_posts, 1);
    // Going back to the first segment removes the key instead of writing a name, so the earlier
    // "opus" doesn't return.
    view->modelControl()->segments().at(0)->click();
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("claudeBrainModel")));
    EXPECT_EQ(m_posts, 2);

    view->memorySwitch()->click();
    EXPECT_EQ(m_defaults.boolValue(QStringLiteral("kesMemory")), false);
    EXPECT_EQ(m_posts, 3);
    view->memorySwitch()->click();
    EXPECT_EQ(m_defaults.boolValue(QStringLiteral("kesMemory")), true);
    view->orchestratorSwitch()->click();
    EXPECT_EQ(m_defaults.boolValue(QStringLiteral("kesOrchestrator")), false);
    // Two changes of the model, two of the memory and one of the orchestrator: each click
    // announces once.
    EXPECT_EQ(m_posts, 5);
}

TEST_F(AgentTab, ChoosingAgainForgetsTheAgentOnlyAndAnnouncesNothing)
{
    m_settings.setBrain(KesBrainKind::grok);
    // Both options are moved away from their defaults, so a reset that cleared more than the agent
    // would show below.
    m_settings.setFast(true);
    m_settings.setMemoryEnabled(false);
    const auto view = tab();
    EXPECT_EQ(view->agentName()->text(), QStringLiteral("Grok"));
    view->chooseAgainButton()->click();
    EXPECT_FALSE(m_defaults.contains(QStringLiteral("kesBrain")));
    EXPECT_TRUE(m_settings.isFast());
    EXPECT_FALSE(m_settings.memoryEnabled());
    // Zero also covers the three setters above: writing to the settings object directly announces
    // nothing.
    EXPECT_EQ(m_posts, 0);
    EXPECT_EQ(view->agentName()->text(), QStringLiteral("Не выбран"));
    EXPECT_EQ(view->agentHelp()->section(), QStringLiteral("setup"));
    EXPECT_FALSE(view->chooseAgainButton()->isEnabled());

    m_settings.setBrain(KesBrainKind::claude); // chosen in the card while the sheet is open
    // A newly built tab picks up the agent chosen since.
    EXPECT_EQ(tab()->agentName()->text(), QStringLiteral("Claude Code"));
}

TEST_F(AgentTab, OpensTheVaultMakingItFirst)
{
    const auto view = tab();
    view->openMemoryButton()->click();
    // Nothing has created the vault folder before the click, so the index file can only come from
    // it. The file has to exist by the time it is revealed.
    const QString index = m_dir.filePath(QStringLiteral("vault/Kes.md"));
    EXPECT_TRUE(QFileInfo(index).isFile());
    EXPECT_EQ(m_files.revealed, QStringList{index});
}

TEST_F(AgentTab, CopiesTheCommandWithoutThePrompt)
{
    const auto view = tab();
    // The chips come in the order in which they were added: the install command first, then
    // signing in.
    const QList<CommandChip*> chips = view->findChildren<CommandChip*>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.at(0)->command(), QString::fromLatin1(SettingsKesTab::installCommand));
    CommandChip* signIn = chips.at(1);
    EXPECT_EQ(signIn->copyButton()->text(), QStringLiteral("Копировать"));
    // Other text is put in first, so the command found afterwards must come from the click.
    m_clipboard.setText(QStringLiteral("something else"));
    signIn->copyButton()->click();
    EXPECT_EQ(m_clipboard.text(), QStringLiteral("claude auth login"));
    EXPECT_TRUE(signIn->copied());
    EXPECT_EQ(signIn->copyButton()->text(), QStringLiteral("Скопировано"));
    // The label returns on its own after a while; the number is the longest wait allowed, not the
    // duration of the message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !signIn->copied(); }, 10000));
    EXPECT_EQ(signIn->copyButton()->text(), QStringLiteral("Копировать"));
}

TEST_F(AgentTab, LinksToItsHelpSections)
{
    const auto view = tab();
    for (HelpButton* button : view->findChildren<HelpButton*>()) {
        button->click();
    }
    // The two excluded buttons act on the stored agent and on the vault instead of opening help.
    for (DSButton* button : view->findChildren<DSButton*>()) {
        if (button != view->chooseAgainButton() && button != view->openMemoryButton()) {
            button->click();
        }
    }
    QList<QUrl> expected{help("setup"), help("memory"), help("setup"), help("permissions"), help("help")};
    QList<QUrl> opened = m_opener.openedUrls();
    // Both lists are sorted because the order of the clicks is of no interest. Repeats still
    // count: two controls lead to "setup", so it has to be opened exactly twice.
    std::sort(expected.begin(), expected.end());
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, expected);
}

// The hooks section over a home of the test's own: the rows, the message and the two buttons
// follow what the confirmed actions did to the agents' files.
TEST_F(AgentTab, ConnectsAgentHooksOnlyAfterConfirmation)
{
    // The folders decide what counts as installed: .claude for Claude Code and a file at
    // .grok/bin/grok, even an empty one, for Grok. Nothing is made for Codex, which is why it is
    // reported as not installed.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".claude")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".grok/bin")));
    QFile grok(home.filePath(QStringLiteral(".grok/bin/grok")));
    ASSERT_TRUE(grok.open(QIODevice::WriteOnly));
    grok.close();
    // Captured by reference, so the same tab gets a refusal on the first click and consent on the
    // second.
    bool accept = false;
    int asked = 0;
    SettingsKesTab tab(desktop(home.path(), [&](const HookConfirmation&) {
        ++asked;
        return accept;
    }));
    tab.show();

    // The files are read off the event loop: the rows follow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab.hookStatusText(HookAgent::claude).isEmpty(); }, 30000));
    EXPECT_EQ(tab.hookStatusText(HookAgent::claude), QStringLiteral("не подключено"));
    EXPECT_EQ(tab.hookStatusText(HookAgent::grok), QStringLiteral("через хуки Claude Code"));
    EXPECT_EQ(tab.hookStatusText(HookAgent::codex), QStringLiteral("не установлен"));
    EXPECT_FALSE(tab.disconnectHooksButton()->isEnabled());
    EXPECT_FALSE(tab.hookMessage()->isVisible());

    tab.connectHooksButton()->click(); // cancelled: nothing changes
    // Waits for the question and also for the button to be enabled again; only then is the
    // cancelled action over and the missing file a meaningful result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && tab.connectHooksButton()->isEnabled(); }, 30000));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".claude/settings.json"))));
    EXPECT_FALSE(tab.hookMessage()->isVisible());

    accept = true;
    tab.connectHooksButton()->click();
    // The message appears on success and on failure alike, so it marks the end of the action in
    // both cases.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.hookMessage()->isVisible(); }, 30000));
    // The client program may be missing beside the test executable: then the message says so and
    // nothing is connected; otherwise the hooks are in place.
    if (tab.hookMessage()->text().startsWith(QStringLiteral("Не получилось: "))) {
        EXPECT_FALSE(tab.disconnectHooksButton()->isEnabled());
        // The remaining steps need connected hooks, so the test ends here once the failure has
        // been reported properly.
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tab.hookStatusText(HookAgent::claude) == QStringLiteral("подключено"); }, 30000));
    // Grok reads Claude Code's hooks, so its row changes although only Claude Code was connected.
    EXPECT_EQ(tab.hookStatusText(HookAgent::grok), QStringLiteral("подключено (читает хуки Claude Code)"));
    EXPECT_TRUE(tab.disconnectHooksButton()->isEnabled());

    tab.disconnectHooksButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tab.hookMessage()->text() == QStringLiteral("Хуки Kestro убраны."); }, 30000));
    // The row is waited for separately from the message, as the two need not change at the same
    // moment.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tab.hookStatusText(HookAgent::claude) == QStringLiteral("не подключено"); }, 30000));
    EXPECT_FALSE(tab.disconnectHooksButton()->isEnabled());
}

// The plan of a hook change is read on a worker before the confirmation: a tab closed in the
// meantime is never asked and nothing is changed.
TEST_F(AgentTab, AHookChangeAfterTheTabClosedAsksNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".claude")));
    int asked = 0;
    // The answer would be yes, so a question that did get through would go on to change the files;
    // both checks at the end would then notice.
    auto tab = std::make_unique<SettingsKesTab>(desktop(home.path(), [&](const HookConfirmation&) {
        ++asked;
        return true;
    }));
    tab->show();

    // The pool's one thread is held until the tab is gone, so the plan cannot be ready (and the
    // confirmation asked at once) before the click returns.
    QThreadPool& pool = *QThreadPool::globalInstance();
    // The global pool is shared by the whole test process, so its size is remembered and put back
    // at the end.
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore held;
    // Takes the only thread as soon as it is free; work started later, such as the plan requested
    // by the click, has to queue behind it.
    pool.start([&held] { held.acquire(); });
    tab->connectHooksButton()->click();
    // The plan is still waiting in the queue, so it is certain to finish after the tab is gone.
    tab.reset();
    // Must come before the wait below, which would otherwise never end.
    held.release();
    // The worker's plan is handed back through the event loop ahead of anything posted after it.
    QThreadPool::globalInstance()->waitForDone();
    QObject context;
    bool handedBack = false;
    // Events queued for one thread are delivered in the order they were posted, so once this
    // marker has run, the plan's result has been handled too.
    QMetaObject::invokeMethod(
        &context, [&] { handedBack = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedBack; }, 30000));
    // Should handling the result have started more work, it is finished here, before the file is
    // checked.
    QThreadPool::globalInstance()->waitForDone();

    pool.setMaxThreadCount(threads);

    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".claude/settings.json"))));
}

} // namespace

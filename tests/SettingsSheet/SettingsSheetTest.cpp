/*
 * Opens the settings sheet on scripted preferences and a faked desktop, works its controls, and
 * checks both what the tabs show and what is stored. A test usually takes a context from the
 * fixture, opens the sheet with openSheet() and reaches the general tab through generalTab().
 * Choices go from a control into the view model and on to the settings file, which stored() reads
 * with a new reader. Key capture belongs to the sheet and not to a tab, so it outlasts a tab
 * switch. Tab widgets do not: after selectTab() they must be fetched again.
 */
#include "Features/Settings/SettingsSheetView.h"

#include "Features/Settings/HotkeyChip.h"
#include "Features/Settings/SettingsGeneralTab.h"
#include "Features/Settings/SettingsPermissionsTab.h"
#include "Features/Settings/SettingsUpdatesTab.h"
#include "Features/Settings/ShortcutBindingRow.h"
#include "Platform/Fake/FakeShortcutBinding.h"
#include "Platform/ModifierKeyMapping.h"
#include "Services/System/LaunchAtLoginService.h"
#include "SettingsTestFixture.h"
#include "Shared/Components/System/KeyCaptureView.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCloseButton.h"
#include "Shared/Styles/Controls/DSDropdown.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSheetHeader.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSUnderlineTabItem.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "TestKeys.h"
#include "XTestDisplay.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

constexpr int kSheetWaitMs = 10000;
using TestKeys::kA;

// Titles in the order the row holds its items, so comparing the list also checks the order of the
// tabs.
QStringList tabTitles(const SettingsSheetView& sheet)
{
    QStringList titles;
    for (const DSUnderlineTabItem* item : sheet.tabRow()->items()) {
        titles.append(item->text());
    }
    return titles;
}

class SettingsSheetTest : public SettingsTestFixture
{
protected:
    // The sheet is really shown, since tests read isVisible() on its labels and buttons, which is
    // false inside a hidden parent. The close callback only counts, so a sheet asked to close
    // stays alive until the test lets go of it. It captures the fixture, which outlives the sheets
    // the tests keep as locals.
    std::unique_ptr<SettingsSheetView> openSheet(SettingsSheetContext context)
    {
        auto sheet = std::make_unique<SettingsSheetView>(std::move(context), [this] { ++m_closes; });
        sheet->resize(700, 660);
        sheet->show();
        return sheet;
    }

    // Gives null while another tab is selected, because the cast fails on any other content. Call
    // it again after each switch instead of keeping the pointer.
    static SettingsGeneralTab* generalTab(const SettingsSheetView& sheet)
    {
        return qobject_cast<SettingsGeneralTab*>(sheet.tabContent());
    }

    int m_closes = 0;
};

} // namespace

TEST_F(SettingsSheetTest, OpensOnTheGeneralTabWithTheTabRow)
{
    auto sheet = openSheet(context());
    EXPECT_EQ(sheet->selectedTab(), SettingsTab::general);
    EXPECT_NE(generalTab(*sheet), nullptr);
    EXPECT_EQ(tabTitles(*sheet), (QStringList{"Основные", "Разрешения", "Обновления"}));

    SettingsSheetContext withAgent = context();
    // A context that can make an agent tab gets one more entry, second in the row.
    withAgent.agentTab = [] { return new QWidget; };
    auto agentSheet = openSheet(std::move(withAgent));
    EXPECT_EQ(tabTitles(*agentSheet), (QStringList{"Основные", "Kes", "Разрешения", "Обновления"}));
}

TEST_F(SettingsSheetTest, EverySwitchBuildsTheTabAnewWithItsOwnState)
{
    auto sheet = openSheet(context());
    // Waiting for the first scan keeps the counts apart: the 2 expected at the end can then only
    // come from the general tab being built again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_scans == 1; }, kSheetWaitMs));
    // A QPointer turns null when its widget is deleted. A new tab that happened to get the old
    // one's address would therefore still compare as different below.
    const QPointer<QWidget> firstGeneral = sheet->tabContent();

    sheet->selectTab(SettingsTab::permissions);
    auto* permissions = qobject_cast<SettingsPermissionsTab*>(sheet->tabContent());
    ASSERT_NE(permissions, nullptr);
    EXPECT_TRUE(permissions->isPolling());
    sheet->selectTab(SettingsTab::updates);
    EXPECT_NE(qobject_cast<SettingsUpdatesTab*>(sheet->tabContent()), nullptr);

    sheet->selectTab(SettingsTab::general);
    EXPECT_NE(generalTab(*sheet), nullptr);
    EXPECT_NE(sheet->tabContent(), firstGeneral.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_scans == 2; }, kSheetWaitMs))
        << "the application scan runs again";
}

// Where the session keeps the push-to-talk key from other applications, the permissions tab says
// what the user can do in a sentence as long as a line of the sheet: it is shown whole, inside the
// sheet (whose tab area does not scroll sideways).
TEST_F(SettingsSheetTest, ThePermissionsTabShowsTheSessionsLongNoteWithinTheSheet)
{
    SessionCapabilities wayland;
    wayland.sessionType = SessionCapabilities::SessionType::Wayland;
    wayland.x11Display = true;
    m_platform.session().capabilities = wayland;
    auto sheet = openSheet(context());
    sheet->selectTab(SettingsTab::permissions);
    const QString note =
        QStringLiteral("Клавиша видна только в окнах X11: вступите в группу input и войдите в сеанс заново");
    const DSLabel* shown = nullptr;
    // The note appears only once the tab's check has finished, so the labels are searched again
    // until one matches. Visibility is part of the match, as a hidden label could hold the same
    // text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const DSLabel* label : sheet->tabContent()->findChildren<DSLabel*>()) {
                if (label->text() == note && label->isVisible()) {
                    shown = label;
                }
            }
            return shown != nullptr;
        },
        kSheetWaitMs));
    // Lets pending layout work run, so that the geometry measured next already allows for the
    // note.
    QApplication::processEvents();
    // The label's position is relative to its own parent; it is mapped to the sheet so that both
    // rectangles share one origin.
    const QRect inSheet(shown->mapTo(sheet.get(), QPoint(0, 0)), shown->size());
    EXPECT_TRUE(sheet->rect().contains(inSheet)) << "the note lies at " << inSheet.x() << "," << inSheet.y()
                                                 << " " << inSheet.width() << "x" << inSheet.height();
    // heightForWidth() is the height the wrapped text needs at the label's present width. A label
    // lower than that would cut off its last lines even while its rectangle lies inside the sheet.
    EXPECT_GE(shown->height(), shown->heightForWidth(shown->width())) << "every line of it";
}

TEST_F(SettingsSheetTest, TheCloseButtonClosesTheSheet)
{
    auto sheet = openSheet(context());
    sheet->header()->closeButton()->click();
    EXPECT_EQ(m_closes, 1);
}

// An armed capture goes on on another tab; the key it takes is the new push-to-talk key, stored at
// once, and the general tab shows it when it comes back.
TEST_F(SettingsSheetTest, ACaptureArmedOnTheGeneralTabTakesAKeyPressedOnAnotherTab)
{
    auto sheet = openSheet(context());
    SettingsGeneralTab* general = generalTab(*sheet);
    EXPECT_EQ(general->hotkeyChip()->title(), QStringLiteral("Пробел"));
    general->changeKeyButton()->click();
    // The click alone is not relied on to arm the capture: queued calls are run first, and only
    // then is the state read.
    KeySender::flushQueuedCalls();
    EXPECT_TRUE(sheet->keyCapture()->isCapturing());
    EXPECT_EQ(general->hotkeyChip()->title(), QStringLiteral("Нажмите клавишу…"));
    // While armed the chip shows the prompt alone, with no symbol beside it, and the button is
    // disabled so that it cannot arm a second time.
    EXPECT_FALSE(general->hotkeyChip()->symbol().has_value());
    EXPECT_FALSE(general->changeKeyButton()->isEnabled());

    // From here on the general pointer must not be used, since the switch replaces the tab's
    // content. The capture is reached through the sheet instead.
    sheet->selectTab(SettingsTab::updates);
    EXPECT_TRUE(sheet->keyCapture()->isCapturing());
    KeySender::press(*sheet->tabContent(), kA);
    KeySender::flushQueuedCalls();

    EXPECT_FALSE(sheet->keyCapture()->isCapturing());
    // 30 is the code stored for the A key, as the chip's title confirms below. It is an ordinary
    // key, so the flag that goes with modifier keys stays false.
    EXPECT_EQ(m_settings.pushToTalkKeyCode(), 30);
    EXPECT_FALSE(m_settings.pushToTalkUsesFlagsChanged());
    EXPECT_EQ(stored()->intValue(QStringLiteral("pushToTalkKeyCode")), 30);
    // Taking a key also marks the setup as complete in the file.
    EXPECT_EQ(stored()->boolValue(QStringLiteral("isSetupComplete")), true);

    sheet->selectTab(SettingsTab::general);
    EXPECT_EQ(generalTab(*sheet)->hotkeyChip()->title(), QStringLiteral("A"));
    EXPECT_TRUE(generalTab(*sheet)->changeKeyButton()->isEnabled());
}

// The sheet's dismissal disables it before it is deleted; either way an armed capture is torn down
// without taking a key or storing anything, and later keys reach the application.
TEST_F(SettingsSheetTest, ClosingWithTheCaptureArmedTakesNoKeyAndStoresNothing)
{
    // The first way leaves a disabled sheet alive, the second destroys it. The second round starts
    // from the same untouched settings only because the first stored nothing.
    const std::function<void(std::unique_ptr<SettingsSheetView>&)> closings[] = {
        [](std::unique_ptr<SettingsSheetView>& sheet) { sheet->setEnabled(false); },
        [](std::unique_ptr<SettingsSheetView>& sheet) { sheet.reset(); },
    };
    for (const auto& close : closings) {
        auto sheet = openSheet(context());
        generalTab(*sheet)->changeKeyButton()->click();
        KeySender::flushQueuedCalls();
        close(sheet);

        // The field stands for the rest of the application. If the capture still held on to keys,
        // the letter would never arrive and the text would stay empty.
        QLineEdit field;
        KeySender::press(field, kA);
        KeySender::flushQueuedCalls();
        EXPECT_EQ(field.text(), QStringLiteral("a")) << "no key is kept from the application";
        EXPECT_EQ(m_settings.pushToTalkKeyCode(), SettingsViewModel::kDefaultPushToTalkKeyCode);
        // The view model answers with its default when nothing is stored, so only the missing
        // value in the file proves that nothing was written.
        EXPECT_FALSE(stored()->intValue(QStringLiteral("pushToTalkKeyCode")).has_value());
        EXPECT_FALSE(stored()->boolValue(QStringLiteral("isSetupComplete")).has_value());
        // After reset() the pointer is null and there is no capture left to ask.
        if (sheet) {
            EXPECT_FALSE(sheet->keyCapture()->isCapturing());
        }
    }
}

TEST_F(SettingsSheetTest, TheChipNamesTheStoredKey)
{
    struct Case
    {
        quint16 code;
        bool flags;
        std::optional<QString> symbol;
        QString title;
    };
    // The modifier keys are the ones stored with the flag set. A code without a name is shown by
    // its number, so 240 gives "Клавиша 240", while 0 means that no key is set.
    const Case cases[] = {
        {57, false, std::nullopt, QStringLiteral("Пробел")},
        {ModifierKeyMapping::kRightCtrl, true, std::nullopt, QStringLiteral("Правый Ctrl")},
        {ModifierKeyMapping::kLeftCtrl, true, std::nullopt, QStringLiteral("Ctrl")},
        {ModifierKeyMapping::kLeftShift, true, std::nullopt, QStringLiteral("Shift")},
        {67, false, std::nullopt, QStringLiteral("F9")},
        {45, false, std::nullopt, QStringLiteral("X")},
        {240, false, std::nullopt, QStringLiteral("Клавиша 240")},
        {0, false, std::nullopt, QStringLiteral("Не задана")},
    };
    auto sheet = openSheet(context());
    for (const Case& c : cases) {
        m_settings.setPushToTalkUsesFlagsChanged(c.flags);
        m_settings.setPushToTalkKeyCode(c.code);
        // The sheet stays open through all cases and no events are processed in between, so the
        // chip has to follow the setters directly.
        const HotkeyChip* chip = generalTab(*sheet)->hotkeyChip();
        EXPECT_EQ(chip->symbol(), c.symbol) << c.code;
        EXPECT_EQ(chip->title(), c.title) << c.code;
    }
}

TEST_F(SettingsSheetTest, TheGeneralTabWritesEveryChoiceAtOnce)
{
    auto sheet = openSheet(context());
    SettingsGeneralTab* general = generalTab(*sheet);

    // The signal is emitted as if the user had picked an entry, which tests the path from the
    // dropdown to the settings without opening a menu.
    Q_EMIT general->transcriptionLanguage()->selectionChanged(QStringLiteral("de"));
    EXPECT_EQ(m_settings.transcriptionLanguageID(), QStringLiteral("de"));
    EXPECT_EQ(stored()->stringValue(QStringLiteral("transcriptionLanguageID")), QStringLiteral("de"));

    // Built without a parent, the menu belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(general->interfaceLanguage()->buildMenu(nullptr));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Как в системе"));
    EXPECT_EQ(menu->actions().size(), 13) << "one entry for the system language";
    Q_EMIT general->interfaceLanguage()->selectionChanged(QStringLiteral("en"));
    EXPECT_EQ(m_settings.appInterfaceLanguageID(), QStringLiteral("en"));
    EXPECT_EQ(m_settings.currentLocale().language(), QLocale::English);
    EXPECT_EQ(stored()->stringValue(QStringLiteral("appInterfaceLanguageID")), QStringLiteral("en"));

    general->taskbarSwitch()->click();
    EXPECT_FALSE(m_settings.showDockIcon());
    // A key missing from the file would read as an empty optional, which does not equal false; the
    // comparison therefore also proves that the value was written.
    EXPECT_EQ(stored()->boolValue(QStringLiteral("showDockIcon")), false);
}

// The switch shows what the login item holds: a refused change flips back, and a registration
// that waits for approval brings up the notice.
TEST_F(SettingsSheetTest, LaunchAtLoginFollowsTheLoginItem)
{
    auto sheet = openSheet(context());
    SettingsGeneralTab* general = generalTab(*sheet);
    EXPECT_TRUE(general->approvalNotice()->isHidden());

    // The scripted item counts the attempt but keeps its state and returns false, so the switch
    // has to go back to off.
    m_loginItem.refuses = true;
    general->launchAtLoginSwitch()->click();
    EXPECT_EQ(m_loginItem.changes, 1);
    EXPECT_FALSE(general->launchAtLoginSwitch()->isOn());

    m_loginItem.refuses = false;
    // The change is accepted this time, so the switch stays on even though the item still asks for
    // approval; the notice is shown in addition.
    m_loginItem.approval = true;
    general->launchAtLoginSwitch()->click();
    EXPECT_TRUE(m_settings.launchAtLogin());
    EXPECT_TRUE(general->launchAtLoginSwitch()->isOn());
    EXPECT_FALSE(general->approvalNotice()->isHidden());
}

// Through the real login item: the switch writes the autostart entry and removes it again.
TEST_F(SettingsSheetTest, TheLaunchSwitchWritesAndRemovesTheAutostartEntry)
{
    QTemporaryDir config;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Autostart entries live under this directory, so pointing it at a temporary one keeps the
    // test out of the user's own configuration. It is set before the login item is made and put
    // back at the end for the tests that follow.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    LaunchAtLoginService loginItem(QStringLiteral("/usr/bin/kestro"));
    // A second view model over the same preferences, because the fixture's own is tied to the
    // scripted login item. The sheet is declared after both and so is destroyed before them.
    SettingsViewModel settings(m_defaults, loginItem);
    SettingsSheetContext sheetContext = m_platform.context(settings);
    auto sheet = openSheet(sheetContext);
    DSSwitch* launch = generalTab(*sheet)->launchAtLoginSwitch();

    launch->click();
    EXPECT_TRUE(QFile::exists(LaunchAtLoginService::entryPath()));
    EXPECT_TRUE(launch->isOn());
    launch->click();
    EXPECT_FALSE(QFile::exists(LaunchAtLoginService::entryPath()));
    EXPECT_FALSE(launch->isOn());
    qputenv("XDG_CONFIG_HOME", previous);
}

// Keys typed on the X server: with a capture armed Escape becomes the push-to-talk key and the
// sheet stays open; without one Escape closes the sheet.
TEST_F(SettingsSheetTest, EscapeIsCapturedWhileArmedAndClosesTheSheetOtherwise)
{
    XTestDisplay x;
    // Keys typed through the server reach the window only if there is a display, XTest works on
    // it, and Qt itself runs on X11. A run on another Qt platform is skipped, not failed.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !x.isUsable() ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X server with XTest (run under xvfb-run -a)";
    }
    constexpr quint16 kEscape = 1;
    QWidget window;
    window.resize(900, 800);
    // The presenter is handed a raw pointer and takes the sheet down itself, so the test only
    // watches it. The callback may name the presenter inside its own initialiser because it runs
    // later, once the presenter exists.
    QPointer<SettingsSheetView> sheet;
    DSSheetPresenter presenter(&window, 700, 660.0, [&] {
        sheet = new SettingsSheetView(context(), [&] { presenter.setPresented(false); });
        return sheet.data();
    });
    window.show();
    window.activateWindow();
    // The server sends typed keys to the window that has the focus, so typing must wait until this
    // one is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kSheetWaitMs));
    presenter.setPresented(true);
    ASSERT_TRUE(sheet);

    generalTab(*sheet)->changeKeyButton()->click();
    x.tap(kEscape);
    // The key comes back as an event from the server, at no fixed time, so the end of the capture
    // is awaited before the settings are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->keyCapture()->isCapturing(); }, kSheetWaitMs));
    EXPECT_EQ(m_settings.pushToTalkKeyCode(), kEscape);
    EXPECT_EQ(stored()->intValue(QStringLiteral("pushToTalkKeyCode")), kEscape);
    EXPECT_TRUE(presenter.isPresented());
    EXPECT_EQ(generalTab(*sheet)->hotkeyChip()->title(), QStringLiteral("Escape"));

    // The first Escape ended the capture, so this one finds nothing armed and goes to the sheet,
    // whose close callback takes it off the presenter.
    x.tap(kEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !presenter.isPresented(); }, kSheetWaitMs));
}

// Where the desktop binds global keys itself, the general tab shows what it holds and offers its
// dialog only while the key is not bound; elsewhere there is no such row.
TEST_F(SettingsSheetTest, TheDesktopsBindingOfTheKeyIsShownAndAskedForFromTheGeneralTab)
{
    auto plain = openSheet(context());
    EXPECT_EQ(generalTab(*plain)->bindingRow(), nullptr);

    // The context carries only a pointer, so the binding is declared before the sheet and outlives
    // it.
    FakeShortcutBinding binding;
    SettingsSheetContext withBinding = context();
    withBinding.shortcutBinding = &binding;
    auto sheet = openSheet(std::move(withBinding));
    ShortcutBindingRow* row = generalTab(*sheet)->bindingRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->stateLabel()->text(), QStringLiteral("Не назначена"));
    ASSERT_TRUE(row->bindButton()->isVisible());
    row->bindButton()->click();
    EXPECT_EQ(binding.bindCalls(), 1);

    // The button is offered where asking again can help: after a refusal, without an answer, or
    // with no key bound. It is hidden when a key is bound, and also while a request is under way
    // or the desktop is unavailable. Only the Bound text includes the trigger, as in "Назначена:
    // Control_R".
    const struct
    {
        ShortcutBinding::State state;
        const char* trigger;
        const char* text;
        bool offered;
    } cases[] = {
        {ShortcutBinding::State::Binding, "", "Назначается…", false},
        {ShortcutBinding::State::Bound, "Control_R", "Назначена: Control_R", false},
        {ShortcutBinding::State::Refused, "", "Рабочий стол отказал", true},
        {ShortcutBinding::State::Unavailable, "", "Рабочий стол не отвечает", false},
        {ShortcutBinding::State::Unanswered, "", "Рабочий стол не ответил, спрошу ещё раз позже", true},
        {ShortcutBinding::State::Unbound, "", "Не назначена", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The row is the same object throughout and has to follow each state at once, as no events
        // are processed before the checks.
        binding.setState(c.state, QLatin1String(c.trigger));
        EXPECT_EQ(row->stateLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(row->bindButton()->isVisible(), c.offered);
    }
}

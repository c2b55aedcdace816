/*
 * Covers the visible side of app styles, from small pure functions to the group editor on screen.
 * The first tests check initials, tile colours, plural forms, wrapping of items, the scan for
 * installed applications and the picker's candidate list, mostly with hand-computed results. The
 * editor tests then join editor, store, style index and a local test server. Saving runs
 * asynchronously there, so they wait for a condition to come true before they look at the server's
 * copy. Application folders are passed in, which keeps the results independent of what the machine
 * has installed.
 */
#include "Features/MyStyle/AppStyles/AppIconTile.h"
#include "Features/MyStyle/AppStyles/AppPicker.h"
#include "Features/MyStyle/AppStyles/AppPlural.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/FlowLayout.h"
#include "Features/MyStyle/AppStyles/GroupEditor.h"
#include "Features/MyStyle/AppStyles/InstalledAppsScan.h"
#include "Features/MyStyle/AppStyles/PickerRow.h"
#include "Services/AppStyles/AppStyleIndex.h"
#include "Services/AppStyles/AppStylesAPIClient.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/Controls/DSSwitch.h"

#include "ApiTestServer.h"
#include "AppStylesPeer.h"
#include "FixedTokenSource.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(AppIconTileTest, InitialsAreTheFirstTwoLettersOrDigitsAsWritten)
{
    // Spaces, punctuation and emoji are skipped, letter case is kept, and a name without letters
    // or digits gives an empty string.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("Telegram"), QStringLiteral("Te")},
        {QStringLiteral("visual studio"), QStringLiteral("vi")},
        {QStringLiteral("  (Zed) editor"), QStringLiteral("Ze")},
        {QStringLiteral("1Password"), QStringLiteral("1P")},
        {QStringLiteral("X"), QStringLiteral("X")},
        {QStringLiteral("🚀 — !"), QString()},
        {QString(), QString()},
        // A letter with its combining mark stays whole.
        {QStringLiteral("e\u0301cole"), QStringLiteral("e\u0301c")},
        {QStringLiteral("Ёлка"), QStringLiteral("Ёл")},
    };
    for (const auto& [name, initials] : cases) {
        EXPECT_EQ(AppIconTile::initials(name), initials) << name.toStdString();
    }
}

TEST(AppIconTileTest, TheColourFollowsTheIdentifiersCodePoints)
{
    // The hash starts at 7, multiplies by 31 and adds a code point per step, then takes the
    // remainder by 10. An empty identifier leaves 7. For "abc" the steps are 314, 9832 and 304891,
    // which gives index 1.
    EXPECT_EQ(AppIconTile::colorIndex(QString()), 7);
    EXPECT_EQ(AppIconTile::color(QString()), Color::hex(0xE07A5F));
    EXPECT_EQ(AppIconTile::colorIndex(QStringLiteral("abc")), 1);
    EXPECT_EQ(AppIconTile::color(QStringLiteral("abc")), Color::hex(0x4A8FE0));
    // Long keys wrap around 32 bits; a character outside the basic plane counts once.
    const int index = AppIconTile::colorIndex(QStringLiteral("org.telegram.desktop"));
    // The index has to stay within 0 to 9 after a wrap; a negative remainder would point outside
    // the colours.
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 10);
    EXPECT_EQ(AppIconTile::colorIndex(QStringLiteral("org.telegram.desktop")), index);
    // One code point gives 217 + 128512 = 128729, index 9. Hashing the two UTF-16 halves
    // separately would give 6.
    EXPECT_EQ(AppIconTile::colorIndex(QStringLiteral("\U0001F600")), int((7U * 31U + 0x1F600U) % 10U));
}

TEST(AppPluralTest, TheWordAgreesWithTheNumber)
{
    // Russian picks the form by the last digit, except that endings 11 to 14 take the plural of 5.
    // So 101 goes with 1 and 104 with 4, but 112 goes with 12 and not with 2.
    const QList<std::pair<int, const char*>> cases{
        {0, "0 приложений"},     {1, "1 приложение"},     {2, "2 приложения"},     {4, "4 приложения"},
        {5, "5 приложений"},     {11, "11 приложений"},   {12, "12 приложений"},   {14, "14 приложений"},
        {21, "21 приложение"},   {22, "22 приложения"},   {100, "100 приложений"}, {101, "101 приложение"},
        {104, "104 приложения"}, {112, "112 приложений"},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(AppPlural::apps(count), QString::fromUtf8(text)) << count;
    }
}

// Reports a size hint chosen by the test, so the expected layout does not depend on fonts or the
// widget style.
class FixedItem : public QWidget
{
public:
    explicit FixedItem(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

TEST(FlowLayoutTest, ItemsWrapOnlyWhenTheyWouldPassTheEdge)
{
    QWidget host;
    // The host owns the layout and becomes the parent of the widgets added to it, so nothing here
    // needs deleting.
    auto* flow = new FlowLayout(10, &host);
    // An empty layout takes no space, not even a gap.
    EXPECT_EQ(flow->measure(100), QSize(0, 0));
    for (const QSize size : {QSize(30, 20), QSize(30, 34), QSize(30, 20), QSize(120, 10)}) {
        flow->addWidget(new FixedItem(size));
    }
    // Without a width limit all items share one row: the widths and three gaps add up to 240, and
    // the tallest item sets the height.
    EXPECT_EQ(flow->measure(std::nullopt), QSize(30 + 30 + 30 + 120 + 3 * 10, 34));
    // 30 + 10 + 30 + 10 + 30 = 110 ends exactly at the edge and stays on the row.
    EXPECT_EQ(flow->measure(110), QSize(120, 34 + 10 + 10));
    // With no room at all each item still gets a row of its own. The width reported is that of the
    // widest item, 120, even though it exceeds the width offered.
    EXPECT_EQ(flow->measure(0), QSize(120, 20 + 34 + 20 + 10 + 3 * 10));

    // One pixel less than the exact fit: the third item would end at 110, so it moves to the next
    // row. That row starts at 34 + 10 = 44, and the last one at 44 + 20 + 10 = 74, where the wide
    // item keeps its full 120.
    flow->setGeometry(QRect(0, 0, 109, 200));
    EXPECT_EQ(flow->itemAt(1)->geometry().topLeft(), QPoint(40, 0));
    EXPECT_EQ(flow->itemAt(2)->geometry().topLeft(), QPoint(0, 44));
    EXPECT_EQ(flow->itemAt(3)->geometry(), QRect(0, 74, 120, 10));
}

// Writes a minimal desktop entry and returns its path. The file is closed when the function
// returns, so a reader that starts afterwards sees the full text.
QString writeDesktopFile(const QDir& folder, const QString& id, const QString& name)
{
    QFile file(folder.filePath(id + QStringLiteral(".desktop")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Passing both values to one arg() call replaces them together, so a percent sequence inside
    // the name is not expanded.
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/bin/false\nIcon=%2\n")
                   .arg(name, id)
                   .toUtf8());
    return file.fileName();
}

TEST(InstalledAppsScanTest, FindsTheWellKnownApplicationsOfTheDataFolders)
{
    QTemporaryDir dataHome;
    QDir applications(dataHome.path());
    ASSERT_TRUE(applications.mkpath(QStringLiteral("applications")));
    applications.cd(QStringLiteral("applications"));
    writeDesktopFile(applications, QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"));
    writeDesktopFile(applications, QStringLiteral("org.telegram.desktop"),
                     QStringLiteral("Telegram Desktop"));
    // Lies in the scanned folder, yet must not turn up in the scan, since it is not among the
    // well-known applications.
    const QString custom =
        writeDesktopFile(applications, QStringLiteral("org.example.Notes"), QStringLiteral("Заметки"));

    // The scan runs in the background and its result may be read after it has finished.
    auto scan = InstalledAppsScan::start({applications.path()});
    scan.waitForFinished();
    // The order follows neither the writing order nor the alphabet. Identifiers and names can
    // differ from the files as well: "firefox-esr" is reported under its well-known identifier and
    // short name.
    EXPECT_EQ(scan.result(),
              (QList<AppRef>{{QStringLiteral("org.telegram.desktop"), QStringLiteral("Telegram")},
                             {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}}));

    // A file picked directly needs no place among the well-known applications; its own file name
    // and Name entry are used.
    EXPECT_EQ(InstalledAppsScan::appAt(custom),
              (AppRef{QStringLiteral("org.example.Notes"), QStringLiteral("Заметки")}));
    EXPECT_FALSE(InstalledAppsScan::appAt(dataHome.filePath(QStringLiteral("missing.desktop"))));
}

TEST(AppPickerTest, OffersEveryApplicationOutsideTheGroupOnceByName)
{
    const QList<AppStyleGroup> groups{
        {"g1", "Код", {{"code", "VS Code"}, {"emacs", "Emacs"}}, true, {}, false},
        {"g2",
         "Почта",
         {{"thunderbird", "thunderbird"}, {"org.mozilla.firefox", "Старое имя"}},
         true,
         {},
         false},
        {"rest", "Остальные", {{"zed", "Zed"}}, true, {}, true},
    };
    // Two entries overlap with the groups: "code" is already in g1 and must stay out, and the
    // browser is also in g2 under an old name.
    const QList<AppRef> installed{
        {"org.mozilla.firefox", "Firefox"}, {"code", "Code"}, {"org.telegram.desktop", "Telegram"}};
    QStringList names;
    for (const AppRef& app : AppPicker::candidates(groups, installed, "g1")) {
        names.append(app.name);
    }
    // The overlapping application appears once with its installed name, and sorting ignores case,
    // which puts "thunderbird" before "Zed".
    EXPECT_EQ(names, (QStringList{"Firefox", "Telegram", "thunderbird", "Zed"}));
    // An unknown group excludes nothing, so all five applications found in the groups are offered.
    EXPECT_EQ(AppPicker::candidates(groups, {}, "unknown").size(), 5);
}

// The editor against the local test server, over a store that rebuilds a style index.
class GroupEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApiTestServer::instance().acceptToken(QStringLiteral("token-1"));
        const QJsonObject app{{QStringLiteral("bundle_id"), QStringLiteral("org.telegram.desktop")},
                              {QStringLiteral("name"), QStringLiteral("Telegram")}};
        const QJsonObject chats{{QStringLiteral("id"), QStringLiteral("chats")},
                                {QStringLiteral("name"), QStringLiteral("Чаты")},
                                {QStringLiteral("prompt"), QString()},
                                {QStringLiteral("is_enabled"), true},
                                {QStringLiteral("is_rest"), false},
                                {QStringLiteral("apps"), QJsonArray{app}}};
        m_peer = AppStylesPeer::install(ApiTestServer::instance(), QJsonArray{chats});
        m_store = std::make_unique<AppStylesStore>(
            std::make_unique<AppStylesAPIClient>(ApiTestServer::restClient(),
                                                 fixedTokenSource(QStringLiteral("token-1"))),
            &m_index);
        QCoro::waitFor(m_store->load());
    }

    // Builds an editor for the first group with no folders to scan and a callback that does
    // nothing.
    std::unique_ptr<GroupEditor> makeEditor()
    {
        return std::make_unique<GroupEditor>(*m_store, m_store->groups().first(), nullptr, QStringList(),
                                             [] {});
    }

    // Stands before the store because the store is given its address and must be destroyed first.
    AppStyleIndex m_index{ApiTestServer::restClient()};
    std::shared_ptr<AppStylesPeer> m_peer;
    std::unique_ptr<AppStylesStore> m_store;
};

TEST_F(GroupEditorTest, ASavedPromptGivesTheNextDictationInTheApplicationItsStyle)
{
    EXPECT_FALSE(m_index.showsBadge(QStringLiteral("org.telegram.desktop")));
    auto editor = makeEditor();
    editor->setName(QStringLiteral("  Мессенджеры \n"));
    editor->setPrompt(QStringLiteral("Дружелюбно, без точки в конце "));
    EXPECT_TRUE(editor->isDirty());

    editor->save();
    // The name is trimmed as soon as save() is called, before any reply. The prompt is stored
    // exactly as typed, so its trailing space is still there below.
    EXPECT_EQ(editor->name(), QStringLiteral("Мессенджеры"));
    // The flash marks a finished save, so the index and the server's copy can be read from here
    // on.
    ASSERT_TRUE(waitUntil([&] { return editor->isSavedFlashShown(); }));
    EXPECT_FALSE(editor->isDirty());
    EXPECT_TRUE(m_index.showsBadge(QStringLiteral("org.telegram.desktop")));
    const QJsonObject stored = m_peer->groups().first();
    EXPECT_EQ(stored.value(QStringLiteral("name")).toString(), QStringLiteral("Мессенджеры"));
    EXPECT_EQ(stored.value(QStringLiteral("prompt")).toString(),
              QStringLiteral("Дружелюбно, без точки в конце "));
}

TEST_F(GroupEditorTest, ABlankNameKeepsTheStoredOneAndTheSwitchSavesOnlyItself)
{
    auto editor = makeEditor();
    editor->setName(QStringLiteral("   "));
    editor->setPrompt(QStringLiteral("Не сохранять"));
    // Clicked while name and prompt hold unsaved text, to show that the switch sends the stored
    // values of both along with its own change.
    editor->enabledSwitch()->click();
    ASSERT_TRUE(
        waitUntil([&] { return !m_store->groups().first().isEnabled && editor->isSavedFlashShown(); }));
    EXPECT_FALSE(m_peer->groups().first().value(QStringLiteral("is_enabled")).toBool());
    EXPECT_EQ(m_peer->groups().first().value(QStringLiteral("prompt")).toString(), QString());
    // The unsaved prompt must survive the switch's save, or the user would lose typed text.
    EXPECT_EQ(editor->prompt(), QStringLiteral("Не сохранять"));

    editor->save();
    // A name of nothing but spaces is replaced by the stored one instead of being sent.
    EXPECT_EQ(editor->name(), QStringLiteral("Чаты"));
    EXPECT_TRUE(waitUntil([&] {
        return m_peer->groups().first().value(QStringLiteral("prompt")).toString() ==
               QStringLiteral("Не сохранять");
    }));
    EXPECT_EQ(m_peer->groups().first().value(QStringLiteral("name")).toString(), QStringLiteral("Чаты"));
}

// The list opened from the add tile on screen: the installed applications found after it opened
// are listed at their full height, and a choice puts the application into the group.
TEST_F(GroupEditorTest, TheAddTileListsTheApplicationsAndAChoiceAddsOne)
{
    QTemporaryDir dataHome;
    QDir applications(dataHome.path());
    ASSERT_TRUE(applications.mkpath(QStringLiteral("applications")));
    applications.cd(QStringLiteral("applications"));
    writeDesktopFile(applications, QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"));
    // Built here and not through makeEditor(), because this test needs a folder for the scan.
    auto editor = std::make_unique<GroupEditor>(*m_store, m_store->groups().first(), nullptr,
                                                QStringList{applications.path()}, [] {});
    editor->resize(640, 480);
    // Visibility and row heights are meaningful once the editor is shown, so this precedes the
    // picker checks.
    editor->show();
    editor->setPickerOpen(true);
    auto* picker = editor->findChild<AppPicker*>();
    ASSERT_NE(picker, nullptr);
    QSignalSpy scanned(picker, &AppPicker::installedScanned);
    // wait() reacts to a new signal, so one that has already been recorded is checked for first.
    ASSERT_TRUE(scanned.count() == 1 || scanned.wait(5000));
    ASSERT_TRUE(picker->isVisible());

    // findChildren() also returns hidden rows, which must not count as offered.
    const QList<PickerRow*> rows = picker->findChildren<PickerRow*>();
    QList<PickerRow*> shown;
    for (PickerRow* row : rows) {
        if (row->isVisible()) {
            shown.append(row);
        }
    }
    ASSERT_EQ(shown.size(), 2) << "Firefox and the line for any other application";
    for (PickerRow* row : shown) {
        EXPECT_GE(row->height(), 30) << row->accessibleName().toStdString();
        // Rows may sit inside nested widgets, so their position is translated into the picker's
        // coordinates before the comparison.
        EXPECT_TRUE(picker->rect().contains(QRect(row->mapTo(picker, QPoint(0, 0)), row->size())))
            << row->accessibleName().toStdString() << " lies inside the list of height " << picker->height();
    }
    // Just one of the two rows carries an application; asking for it avoids relying on the order
    // of the children.
    PickerRow* firefox = shown.first()->app() ? shown.first() : shown.last();
    ASSERT_TRUE(firefox->app());
    EXPECT_EQ(firefox->app()->bundleID, QStringLiteral("org.mozilla.firefox"));

    QTest::mouseClick(firefox, Qt::LeftButton);
    // Closing the list and saving the group are awaited separately, as the server's copy changes
    // after a request of its own. It then holds two applications, the original one and the chosen
    // one.
    EXPECT_TRUE(waitUntil([&] { return !editor->isPickerOpen(); }));
    ASSERT_TRUE(waitUntil(
        [&] { return m_peer->groups().first().value(QStringLiteral("apps")).toArray().size() == 2; }));
    EXPECT_EQ(m_store->groupName(QStringLiteral("org.mozilla.firefox")), QStringLiteral("Чаты"));
}

TEST_F(GroupEditorTest, WorkThatEndsAfterTheEditorClosedReachesOnlyTheStore)
{
    // The refusal comes 100 ms late, so the editor is already gone when it arrives.
    m_peer->failures().failNext("PUT", QStringLiteral("/api/voice-commands/app-styles/chats"),
                                ScriptedResponse::raw(500, "no").withDelay(100));
    auto editor = makeEditor();
    editor->setPrompt(QStringLiteral("Коротко"));
    editor->save();
    // Destroys the editor while its save is under way. What continues after the reply must not
    // touch the editor; the store, which lives on in the fixture, takes the error.
    editor.reset();
    ASSERT_TRUE(waitUntil([&] { return !m_store->errorMessage().isEmpty(); }));
    EXPECT_EQ(m_store->errorMessage(), QStringLiteral("Не удалось сохранить группу"));
    // The rollback happens in the store as well, so the prompt is empty again without an editor's
    // help.
    EXPECT_EQ(m_store->groups().first().prompt, QString());
}

} // namespace

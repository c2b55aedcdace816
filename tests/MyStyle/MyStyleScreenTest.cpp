/*
 * Builds the whole screen over preview stores and works it as a user would, by switching tabs,
 * pressing the add button and typing a search. Results are read from the tab views, from the
 * stores behind them and from the counters that the screen's callbacks fill. Stores and views
 * settle through the event loop, so tests wait with waitUntil before reading what a load produces.
 * The last two tests open the editor sheets by themselves and check what they pass to their save
 * callbacks.
 */
#include "Features/MyStyle/MyStyleScreenView.h"

#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/AppStylesTabView.h"
#include "Features/MyStyle/Commands/CommandEditorSheet.h"
#include "Features/MyStyle/Commands/CommandsTabView.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryEntrySheet.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Features/MyStyle/Dictionary/DictionaryTabView.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Platform/DesktopEntryIndex.h"
#include "PreviewSupport/Main/MyStylePreviewStores.h"
#include "Services/Storage/LocalStore.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"
#include "Shared/Styles/Controls/DSUnderlineTabItem.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"

#include "ApiTestServer.h"

#include <QCoroTask>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The screen over the preview stores: sample commands in an in-memory cache, the in-memory
// dictionary and style groups answering at once.
class MyStyleScreenTest : public ::testing::Test
{
protected:
    MyStyleScreenTest()
        : m_stores(MyStylePreviewStores::make(m_cache, ApiTestServer::restClient(), m_entries, 0ms)),
          m_screen(*m_stores, MyStyleScreenView::Actions{
                                  [this] { ++m_addCommand; },
                                  [this](const CommandRecord& command) { m_edited.append(command.id); },
                                  [this](const std::optional<DictionaryEntry>& entry) {
                                      // An absent entry means a new one is to be added, which is
                                      // recorded as "new" to tell it from the id of an edited
                                      // entry.
                                      m_dictionaryEdits.append(entry ? entry->id : QStringLiteral("new"));
                                  }})
    {
        m_screen.resize(1000, 800);
        m_screen.show();
    }

    // Declaration order matters: the stores are built from the cache and the index, and the screen
    // takes the stores and callbacks that write to the counters. Members are destroyed in reverse,
    // so the screen, declared last, goes before everything it uses.
    LocalStore m_cache{QStringLiteral(":memory:")};
    DesktopEntryIndex m_entries = DesktopEntryIndex::load(QStringList());
    std::unique_ptr<MyStyleStores> m_stores;
    int m_addCommand = 0;
    QStringList m_edited;
    QStringList m_dictionaryEdits;
    MyStyleScreenView m_screen;
};

TEST_F(MyStyleScreenTest, TheHeaderAndItsAddButtonFollowTheSelectedTab)
{
    QStringList titles;
    for (const DSUnderlineTabItem* item : m_screen.tabBar()->items()) {
        titles.append(item->tab().title);
    }
    EXPECT_EQ(titles, (QStringList{"Команды", "Словарь", "Приложения"}));
    EXPECT_EQ(m_screen.tab(), MyStyleTab::commands);
    ASSERT_NE(qobject_cast<CommandsTabView*>(m_screen.content()), nullptr);

    const QList<std::tuple<MyStyleTab, const char*>> cases{
        {MyStyleTab::commands, "Добавить"},
        {MyStyleTab::dictionary, "Добавить замену"},
        {MyStyleTab::apps, "Добавить приложение"},
    };
    // One button serves the three tabs, so each pass clicks it and the checks after the loop show
    // where the click went: to the add callback, to the dictionary callback without an entry, or
    // to the screen's own request counter.
    for (const auto& [tab, title] : cases) {
        m_screen.setTab(tab);
        EXPECT_EQ(m_screen.addButton()->text(), QString::fromUtf8(title));
        m_screen.addButton()->click();
    }
    EXPECT_EQ(m_addCommand, 1);
    EXPECT_EQ(m_dictionaryEdits, QStringList{"new"});
    EXPECT_EQ(m_screen.addAppRequest(), 1);
    EXPECT_NE(qobject_cast<AppStylesTabView*>(m_screen.content()), nullptr);
}

TEST_F(MyStyleScreenTest, TheCommandsTabShowsTheCachedCommandsAndTheLoadError)
{
    auto* tab = qobject_cast<CommandsTabView*>(m_screen.content());
    ASSERT_NE(tab, nullptr);
    // The load fails for want of a token, yet the cached commands stay on show: the warning
    // appears while the state is still "list", not an error page in its place.
    ASSERT_TRUE(waitUntil([&] { return tab->isWarningShown(); }));
    EXPECT_EQ(m_stores->commands().errorMessage(), QStringLiteral("Нет токена авторизации"));
    EXPECT_EQ(tab->state(), QStringLiteral("list"));

    // Each row starts 0.09 later than the one before, from 0.24, and the growth stops at the
    // seventh: 0.24 + 6 × 0.09 = 0.78, which later rows share. This keeps a long list from taking
    // ever longer to appear.
    const QList<double> delays{0.24, 0.33, 0.42, 0.51, 0.60, 0.69, 0.78, 0.78, 0.78, 0.78};
    for (int index = 0; index < delays.size(); ++index) {
        EXPECT_NEAR(CommandsTabView::rowDelay(index), delays.at(index), 1e-9) << index;
    }
}

TEST_F(MyStyleScreenTest, TheDictionarySearchFindsPhrasesAndReplacementsWhateverTheCase)
{
    m_screen.setTab(MyStyleTab::dictionary);
    auto* tab = qobject_cast<DictionaryTabView*>(m_screen.content());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tab->shownIds().size() == 4; }));

    // The second query shows that a no-break space and a tab around the text are trimmed as well
    // as case being ignored. The placeholder is set only for a search without hits, and an empty
    // query brings back the full list in its order.
    const QList<std::tuple<QString, QStringList, QString>> cases{
        {QStringLiteral("KEST"), {"m2"}, {}},
        {QStringLiteral("\u00A0 ОФИС\t"), {"m4"}, {}},
        {QStringLiteral("e"), {"m1", "m2"}, {}},
        {QStringLiteral("zzz"), {}, QStringLiteral("Ничего не найдено")},
        {QString(), {"m1", "m2", "m3", "m4"}, {}},
    };
    for (const auto& [query, ids, placeholder] : cases) {
        tab->setQuery(query);
        EXPECT_EQ(tab->shownIds(), ids) << query.toStdString();
        EXPECT_EQ(tab->placeholderText(), placeholder) << query.toStdString();
    }
}

TEST_F(MyStyleScreenTest, AnEmptyDictionaryInvitesTheFirstEntry)
{
    m_screen.setTab(MyStyleTab::dictionary);
    auto* tab = qobject_cast<DictionaryTabView*>(m_screen.content());
    ASSERT_TRUE(waitUntil([&] { return tab->shownIds().size() == 4; }));
    for (const DictionaryEntry& entry : m_stores->dictionary().entries()) {
        QCoro::waitFor(m_stores->dictionary().remove(entry));
    }
    // An empty dictionary has its own message, which names the button to press; the "nothing
    // found" text belongs to a search that misses.
    EXPECT_EQ(tab->placeholderText(),
              QStringLiteral("Замен пока нет — добавьте первую кнопкой «Добавить замену»"));
}

TEST_F(MyStyleScreenTest, AddingAnApplicationOnTheCatchAllGroupMakesAGroupAndOpensItsPicker)
{
    m_screen.setTab(MyStyleTab::apps);
    auto* tab = qobject_cast<AppStylesTabView*>(m_screen.content());
    ASSERT_NE(tab, nullptr);
    // The editor does not exist until the groups have arrived, and the next line needs at least
    // one group to take the last of.
    ASSERT_TRUE(waitUntil([&] { return tab->editor() != nullptr; }));
    // The catch-all group is the last in the list, so its id is read from there.
    const QString rest = m_stores->appStyles().groups().last().id;
    tab->select(rest);
    const qsizetype before = m_stores->appStyles().groups().size();

    m_screen.add();
    // Creating the group and opening its picker are separate steps that finish later, so each gets
    // its own wait. The editor is fetched anew on every check because it may be missing while the
    // selection changes.
    ASSERT_TRUE(waitUntil([&] { return m_stores->appStyles().groups().size() == before + 1; }));
    ASSERT_TRUE(waitUntil([&] { return tab->editor() && tab->editor()->isPickerOpen(); }));
    EXPECT_NE(tab->selectedID(), rest);
    EXPECT_EQ(m_stores->appStyles().group(*tab->selectedID())->name, QStringLiteral("Новая группа"));

    // On an ordinary group the picker opens for it, and no group is made.
    tab->editor()->setPickerOpen(false);
    // No wait is needed this time: the group already exists, so the picker opens within the call.
    m_screen.add();
    EXPECT_TRUE(tab->editor()->isPickerOpen());
    EXPECT_EQ(m_stores->appStyles().groups().size(), before + 1);
    // Both calls raise the counter, whether or not a group had to be made.
    EXPECT_EQ(m_screen.addAppRequest(), 2);
}

TEST(MyStyleSheetsTest, TheCommandEditorSavesTrimmedTextsOnlyWhenBothHoldMoreThanBlanks)
{
    QStringList saved;
    int closed = 0;
    CommandEditorSheet sheet(
        std::nullopt, [&](const QString& name, const QString& text) { saved << name << text; },
        [&] { ++closed; });
    sheet.nameField()->setText(QStringLiteral("  Список "));
    // Spaces and a line break alone count as blank, so the name by itself is not enough to save.
    sheet.descriptionField()->setText(QStringLiteral(" \n "));
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // Calling save() directly bypasses the disabled button, so the sheet has to check the texts
    // itself as well.
    sheet.save();
    EXPECT_TRUE(saved.isEmpty());

    sheet.descriptionField()->setText(QStringLiteral("\nПо пункту на мысль\n"));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    sheet.saveButton()->click();
    EXPECT_EQ(saved, (QStringList{"Список", "По пункту на мысль"}));
    // One close in total also proves that the rejected attempt above left the sheet open.
    EXPECT_EQ(closed, 1);
}

TEST(MyStyleSheetsTest, TheEntryEditorKeepsTheReplacementWhenTheKindChanges)
{
    std::optional<std::tuple<QString, QString, DictionaryEntry::Kind>> saved;
    DictionaryEntrySheet sheet(
        DictionaryEntry{QStringLiteral("d1"), QStringLiteral("мой email"),
                        QStringLiteral("a@example.org\nАнна"), DictionaryEntry::Kind::snippet, true},
        [&](const QString& heard, const QString& replacement, DictionaryEntry::Kind kind) {
            saved.emplace(heard, replacement, kind);
        },
        [] {});
    // The replacement has two lines, which is what a careless switch from snippet to term could
    // flatten or clear; it must come through unchanged, line break included.
    sheet.setKind(DictionaryEntry::Kind::term);
    EXPECT_EQ(sheet.replacement(), QStringLiteral("a@example.org\nАнна"));
    sheet.heardField()->setText(QStringLiteral(" почта "));
    sheet.save();
    ASSERT_TRUE(saved);
    // The heard phrase is trimmed on saving, from " почта " to "почта", and the new kind goes with
    // it.
    EXPECT_EQ(*saved, std::make_tuple(QStringLiteral("почта"), QStringLiteral("a@example.org\nАнна"),
                                      DictionaryEntry::Kind::term));
}

} // namespace

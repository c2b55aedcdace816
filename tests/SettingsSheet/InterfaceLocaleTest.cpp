/*
 * Checks that switching the interface language retranslates windows that are already open, and
 * that the English string table is complete. The fixture puts a sidebar and a settings sheet in
 * one window; a test creates an InterfaceLocale over the shared settings, changes the language,
 * and delivers the posted events before reading the texts again. Russian is the language the texts
 * are written in, so it needs no table, and its strings serve as the lookup keys. Other tests
 * cover the choice of table, the reading of the desktop language from environment variables, and
 * each entry of the translation file against the running lookup.
 */
#include "Features/Settings/InterfaceLocale.h"

#include "BuildTreePath.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/SidebarItem.h"
#include "Features/Main/SidebarView.h"
#include "Features/Settings/SettingsGeneralTab.h"
#include "Features/Settings/SettingsSheetView.h"
#include "Features/Settings/SettingsUpdatesTab.h"
#include "SettingsTestFixture.h"
#include "Shared/Components/System/KeyCaptureView.h"
#include "Shared/Styles/Controls/DSDropdown.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSUnderlineTabItem.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QXmlStreamReader>

// A namespace of its own: this file shares a batch with the folder's other suites.
namespace InterfaceLocaleSuite {

namespace {

// Tabs come before the sheet items, so the first label belongs to the first tab, "Home" in
// English.
QStringList sidebarLabels(const SidebarView& sidebar)
{
    QStringList labels;
    for (const SidebarItem* item : sidebar.tabItems() + sidebar.sheetItems()) {
        labels.append(item->label());
    }
    return labels;
}

QStringList tabTitles(const SettingsSheetView& sheet)
{
    QStringList titles;
    for (const DSUnderlineTabItem* item : sheet.tabRow()->items()) {
        titles.append(item->text());
    }
    return titles;
}

// findChildren searches the whole subtree, so labels nested in rows and cards are found as well,
// in whatever state of visibility they are.
QStringList labelsIn(const QWidget* widget)
{
    QStringList texts;
    for (const DSLabel* label : widget->findChildren<DSLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

// The windows receive the new language through posted events, as in the running application.
void deliverLanguageChange()
{
    // A null receiver means the events of all objects. Deferred deletes come second so that
    // widgets given to deleteLater() while handling the change are gone too; otherwise labelsIn
    // could still find their old texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window's sidebar beside an open settings sheet, in one window.
class InterfaceLocaleTest : public SettingsTestFixture
{
protected:
    // Adding the views to the layout makes them children of m_window, which then owns them; the
    // two raw pointers are valid as long as the window.
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&m_window);
        m_sidebar = new SidebarView(m_nav);
        m_sheet = new SettingsSheetView(context(), [] {});
        layout->addWidget(m_sidebar);
        layout->addWidget(m_sheet, 1);
        m_window.resize(900, 660);
        m_window.show();
    }

    // Picks a language the way a user does, through the control on the General tab, so that tab
    // has to be the current one. The tab is looked up anew on each call, so no pointer is kept
    // across a language change. A failed assertion leaves only this helper, not the test calling
    // it.
    void choose(const QString& id)
    {
        auto* general = qobject_cast<SettingsGeneralTab*>(m_sheet->tabContent());
        ASSERT_NE(general, nullptr);
        Q_EMIT general->interfaceLanguage()->selectionChanged(id);
        deliverLanguageChange();
    }

    // Declared before the window so that it is destroyed after the sidebar that was built on it.
    AppNavigationViewModel m_nav;
    QWidget m_window;
    SidebarView* m_sidebar = nullptr;
    SettingsSheetView* m_sheet = nullptr;
};

// The four variables of one case; an empty string means the variable is unset.
struct Environment
{
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
};

// Sets the locale variables for one case and puts the test session's back afterwards.
class LocaleEnvironment
{
public:
    // All old values are read before the first one is overwritten. Variables a case leaves empty
    // are removed, so nothing from the session running the tests leaks in.
    explicit LocaleEnvironment(const Environment& values)
    {
        for (const char* name : kNames) {
            m_saved.append(qgetenv(name));
        }
        set("LANGUAGE", values.language);
        set("LC_ALL", values.all);
        set("LC_MESSAGES", values.messages);
        set("LANG", values.lang);
    }
    // Runs at the end of the scope, also when an assertion returns early. A variable that was set
    // but empty before comes back as unset.
    ~LocaleEnvironment()
    {
        for (int i = 0; i < 4; ++i) {
            set(kNames[i], m_saved.at(i).isEmpty() ? "" : m_saved.at(i).constData());
        }
    }

private:
    // An empty value removes the variable instead of setting it to an empty string.
    static void set(const char* name, const char* value)
    {
        if (*value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }

    // The order ties each name to its saved value: the destructor restores by index.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> m_saved;
};

// One message of the translation file. An ordinary message has a single translation, a numerus
// message one for each plural form.
struct TableEntry
{
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    bool unfinished = false;
    QStringList translations;
};

// Reads the file as a stream and collects one entry per message. A file that can't be opened or is
// malformed gives an empty list, which the caller has to rule out before looping over it.
QList<TableEntry> readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<TableEntry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    TableEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // The entry is appended at the closing tag, when its source, comment and translations
            // have all been read.
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                entries.append(entry);
            }
            continue;
        }
        const auto name = xml.name();
        // The name stands once at the head of a context and holds for each message after it, until
        // the next context replaces it.
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starting from a fresh entry clears the flags and translations of the previous
            // message.
            entry = TableEntry{
                context, {}, {}, xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            // A numerus translation holds child elements, on which readElementText() would raise
            // an error. Its forms are collected by the numerusform branch instead.
            if (!entry.numerus) {
                entry.translations.append(xml.readElementText());
            }
        } else if (name == QLatin1String("numerusform")) {
            entry.translations.append(xml.readElementText());
        }
    }
    // An error halfway discards the entries read so far, so a damaged file can't pass as a short
    // one.
    return xml.hasError() ? QList<TableEntry>() : entries;
}

// %1 to %99, %L1 and %n, each as often as it stands.
QStringList placeholders(const QString& text)
{
    // Takes up to two digits, so "%10" is one placeholder and not "%1" followed by a zero. The L
    // is part of the match: "%L1" and "%1" count as different.
    static const QRegularExpression pattern(QStringLiteral("%L?(\\d{1,2}|n)"));
    QStringList found;
    for (auto match = pattern.globalMatch(text); match.hasNext();) {
        found.append(match.next().captured());
    }
    // Sorting lets a translation reorder its placeholders: "%2 of %1" and "%1: %2" both give %1,
    // %2. Duplicates stay, so using one twice is noticed.
    found.sort();
    return found;
}

} // namespace

TEST_F(InterfaceLocaleTest, ChoosingALanguageRetitlesTheOpenWindowsAtOnce)
{
    // The desktop language is injected as Russian, so the test starts from the same texts on any
    // machine.
    InterfaceLocale locale(m_settings, [] { return QLocale(QLocale::Russian); });
    ASSERT_EQ(sidebarLabels(*m_sidebar).first(), QStringLiteral("Главная"));

    choose(QStringLiteral("en"));
    EXPECT_EQ(locale.table(), QStringLiteral("en"));
    EXPECT_EQ(QLocale().language(), QLocale::English) << "dates and numbers follow the interface";
    EXPECT_EQ(sidebarLabels(*m_sidebar),
              (QStringList{"Home", "Usage", "My style", "Secretary", "Support", "Settings", "Account"}));
    EXPECT_EQ(tabTitles(*m_sheet), (QStringList{"General", "Permissions", "Updates"}));
    // Read from the current tab content after the change, not from a widget held since before it.
    const QStringList english = labelsIn(m_sheet->tabContent());
    EXPECT_TRUE(english.contains(QStringLiteral("Interface language"))) << english.join(u'|').toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Hotkey")));
    EXPECT_FALSE(english.contains(QStringLiteral("Язык интерфейса")));

    choose(QStringLiteral("de"));
    // Table and locale part ways here: the texts are English while dates and numbers follow
    // German.
    EXPECT_EQ(locale.table(), QStringLiteral("en")) << "German has no table of its own";
    EXPECT_EQ(QLocale().language(), QLocale::German);
    EXPECT_EQ(sidebarLabels(*m_sidebar).first(), QStringLiteral("Home"));

    choose(QStringLiteral("ru"));
    // An empty name means that no table is loaded and the texts appear as written in the code.
    EXPECT_TRUE(locale.table().isEmpty());
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    EXPECT_EQ(sidebarLabels(*m_sidebar).first(), QStringLiteral("Главная"));
    EXPECT_EQ(tabTitles(*m_sheet).first(), QStringLiteral("Основные"));
    EXPECT_TRUE(labelsIn(m_sheet->tabContent()).contains(QStringLiteral("Язык интерфейса")));
}

TEST_F(InterfaceLocaleTest, TheSheetKeepsItsTabAndAnArmedCaptureAcrossAChange)
{
    InterfaceLocale locale(m_settings, [] { return QLocale(QLocale::Russian); });
    m_sheet->keyCapture()->setCapturing(true);
    m_sheet->selectTab(SettingsTab::updates);

    // Set on the preferences directly, because choose() needs the General tab and the sheet is on
    // Updates.
    m_settings.setInterfaceLanguage(QStringLiteral("en"));
    deliverLanguageChange();

    EXPECT_EQ(m_sheet->selectedTab(), SettingsTab::updates);
    // The selected tab, the page shown and the highlighted title are checked separately, since one
    // could be restored without the others.
    EXPECT_NE(qobject_cast<SettingsUpdatesTab*>(m_sheet->tabContent()), nullptr);
    EXPECT_EQ(m_sheet->tabRow()->selection().toInt(), static_cast<int>(SettingsTab::updates));
    EXPECT_TRUE(m_sheet->keyCapture()->isCapturing());
    EXPECT_EQ(tabTitles(*m_sheet).last(), QStringLiteral("Updates"));
    m_sheet->keyCapture()->setCapturing(false);
}

// A language without a table of its own shows the English one; Russian shows the texts as written.
// Qt's own dialogs (Save As, the colour and font pickers) speak the language the interface shows.
TEST_F(InterfaceLocaleTest, QtsOwnTextsFollowTheShownLanguage)
{
    // A function rather than a stored string, so each call asks the translators installed at that
    // moment.
    const auto saveAs = [] { return QCoreApplication::translate("QFileDialog", "Save As"); };
    InterfaceLocale locale(m_settings, [] { return QLocale(QLocale::Russian); });
    EXPECT_EQ(locale.qtTable(), QStringLiteral("ru"))
        << "qt6-translations-l10n is installed by scripts/setup-deps";
    EXPECT_EQ(saveAs(), QStringLiteral("Сохранить как"));

    choose(QStringLiteral("de"));
    EXPECT_TRUE(locale.qtTable().isEmpty()) << "German shows the English table, so Qt stays English";
    EXPECT_EQ(saveAs(), QStringLiteral("Save As"));

    choose(QStringLiteral("ru"));
    EXPECT_EQ(saveAs(), QStringLiteral("Сохранить как"));
}

TEST(InterfaceLocaleTables, EveryLanguageOfTheCatalogueGetsATable)
{
    // The language decides and the territory doesn't: ru_UA gets the empty name like ru, while uk
    // gets English. "C", which names no language, ends at English as well.
    const std::pair<const char*, const char*> cases[] = {{"ru", ""},      {"ru_UA", ""}, {"en", "en"},
                                                         {"en_GB", "en"}, {"de", "en"},  {"uk", "en"},
                                                         {"vi", "en"},    {"C", "en"}};
    for (const auto& [name, table] : cases) {
        EXPECT_EQ(InterfaceLocale::tableFor(QLocale(QString::fromLatin1(name))), QString::fromLatin1(table))
            << name;
    }
}

TEST(InterfaceLocaleTables, TheDesktopLanguageComesFromTheEnvironmentInGettextOrder)
{
    // The cases differ in which variable wins. In the third, LANGUAGE "de:ru" beats LANG and its
    // first entry counts, giving German. In the fifth, LC_ALL beats both LC_MESSAGES and LANG. In
    // the last, LC_ALL is "C.UTF-8", which names no language, so LANG decides and the result is
    // Russian.
    const std::pair<Environment, QLocale::Language> cases[] = {
        {{"", "", "", "en_US.UTF-8"}, QLocale::English},
        {{"", "", "", "ru_RU.UTF-8"}, QLocale::Russian},
        {{"de:ru", "", "", "ru_RU.UTF-8"}, QLocale::German},
        {{"", "", "ru_RU.UTF-8", "en_US.UTF-8"}, QLocale::Russian},
        {{"", "en_GB.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8"}, QLocale::English},
        {{"", "C.UTF-8", "", "ru_RU.UTF-8"}, QLocale::Russian},
    };
    for (const auto& [environment, language] : cases) {
        // Lives for one pass, so each case starts from the session's own variables.
        LocaleEnvironment scope(environment);
        EXPECT_EQ(InterfaceLocale::desktopLocale().language(), language)
            << environment.language << "/" << environment.all << "/" << environment.messages << "/"
            << environment.lang;
    }
}

TEST_F(InterfaceLocaleTest, TheSystemChoiceFollowsTheDesktopLanguage)
{
    // Has to be in place before the InterfaceLocale below is built, which reads the desktop
    // language through the real function here.
    LocaleEnvironment scope({"", "", "", "en_US.UTF-8"});
    ASSERT_EQ(m_settings.appInterfaceLanguageID(), QStringLiteral("system"));
    InterfaceLocale locale(m_settings, &InterfaceLocale::desktopLocale);
    deliverLanguageChange();

    EXPECT_EQ(locale.locale().language(), QLocale::English);
    EXPECT_EQ(locale.table(), QStringLiteral("en"));
    EXPECT_EQ(sidebarLabels(*m_sidebar).first(), QStringLiteral("Home"));
    EXPECT_EQ(QCoreApplication::translate("SettingsGeneralTab", "Как в системе"),
              QStringLiteral("System default"));
}

// Every text of the code has a finished English translation with the same placeholders, and the
// table built into the application answers each lookup with it.
TEST_F(InterfaceLocaleTest, TheEnglishTableIsCompleteAndKeepsItsPlaceholders)
{
    const QList<TableEntry> entries = readTable(buildTreePath(KESTRO_STRING_TABLES_DIR "/kestro_en.ts"));
    // Without this check an unreadable file would give no entries, and the loop below would pass
    // without testing anything.
    ASSERT_GT(entries.size(), 300);
    m_settings.setInterfaceLanguage(QStringLiteral("en"));
    InterfaceLocale locale(m_settings, [] { return QLocale(QLocale::Russian); });
    // Were another table active, the lookups below would return the source texts and fail for a
    // misleading reason.
    ASSERT_EQ(locale.table(), QStringLiteral("en"));

    for (const TableEntry& entry : entries) {
        const std::string where = (entry.context + QStringLiteral(": ") + entry.source).toStdString();
        EXPECT_FALSE(entry.unfinished) << where;
        // English has two plural forms, so a numerus message needs exactly two translations and
        // any other message one.
        ASSERT_EQ(entry.translations.size(), entry.numerus ? 2 : 1) << where;
        for (const QString& translation : entry.translations) {
            EXPECT_FALSE(translation.trimmed().isEmpty()) << where;
            EXPECT_EQ(translation.count(QStringLiteral("<b>")), entry.source.count(QStringLiteral("<b>")))
                << where;
        }
        // The lookup takes C strings, so the bytes are held in locals; disambiguation points into
        // one of them and must not outlive it.
        const QByteArray context = entry.context.toUtf8();
        const QByteArray source = entry.source.toUtf8();
        const QByteArray comment = entry.comment.toUtf8();
        // A message without a comment is looked up with a null pointer, the default of
        // translate().
        const char* disambiguation = entry.comment.isEmpty() ? nullptr : comment.constData();
        if (!entry.numerus) {
            EXPECT_EQ(placeholders(entry.translations.first()), placeholders(entry.source)) << where;
            EXPECT_EQ(QCoreApplication::translate(context, source, disambiguation),
                      entry.translations.first())
                << where;
            continue;
        }
        // A source may carry several forms separated by bars; the part before the first one is the
        // reference. For "%n a|%n b" that is "%n a", so one %n is expected. A source without a bar
        // is taken whole.
        const QStringList sourcePlaceholders = placeholders(entry.source.section(u'|', 0, 0));
        for (const QString& form : entry.translations) {
            EXPECT_EQ(placeholders(form), sourcePlaceholders) << where;
        }
        // The lookup inserts the number for %n itself, so the expected text does the same: with 1,
        // the first form "%n file" has to come back as "1 file". The check with 5 below needs the
        // second form.
        EXPECT_EQ(QCoreApplication::translate(context, source, disambiguation, 1),
                  QString(entry.translations.at(0)).replace(QStringLiteral("%n"), QStringLiteral("1")))
            << where;
        EXPECT_EQ(QCoreApplication::translate(context, source, disambiguation, 5),
                  QString(entry.translations.at(1)).replace(QStringLiteral("%n"), QStringLiteral("5")))
            << where;
    }
}

} // namespace InterfaceLocaleSuite

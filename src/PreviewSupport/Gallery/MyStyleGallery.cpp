/*
 * Collects previews of the style screen at two levels: whole windows brought to a state by a
 * prepare function, and single rows, sheets and editors built directly. The window entries share
 * one factory and differ only in the steps run on the finished window. The separate parts mostly
 * go through a column helper that gives them a background and a width, while the group editor and
 * the application picker each get a store owned by their host widget. Sample records come from
 * small builders, and the callbacks passed to the parts do nothing.
 */
#include "MyStyleGallery.h"

#include "Features/Main/AppNavigationViewModel.h"
#include "Features/MyStyle/AppStyles/AppPicker.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/GroupEditor.h"
#include "Features/MyStyle/AppStyles/GroupRow.h"
#include "Features/MyStyle/AppStyles/NewGroupRow.h"
#include "Features/MyStyle/Commands/CommandEditorSheet.h"
#include "Features/MyStyle/Commands/CommandRow.h"
#include "Features/MyStyle/Dictionary/DictionaryEntrySheet.h"
#include "Features/MyStyle/Dictionary/DictionaryRow.h"
#include "Features/MyStyle/MyStyleScreenView.h"
#include "MainWindowPreviewHost.h"
#include "PreviewSupport/Main/MockAppStylesProvider.h"
#include "PreviewSupport/Main/MockDictionaryProvider.h"
#include "Shared/Styles/DSColors.h"

#include <QVBoxLayout>

namespace {

using Kind = DictionaryEntry::Kind;

constexpr int kRowWidth = 760;

// Takes ownership of the items by making them children of the returned widget. The width includes
// the margins of 20 on both sides, so a 760 column leaves 720 for its rows.
QWidget* styleColumn(const QList<QWidget*>& items, int width, int spacing = 10)
{
    auto* host = new QWidget;
    // A child widget does not normally fill its own background, so without this the window colour
    // set below would not show once the column is placed inside another widget.
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, DSColors::dsWindow());
    host->setPalette(palette);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        item->setParent(host);
        layout->addWidget(item);
    }
    host->setFixedWidth(width);
    return host;
}

// The id is the name with "c-" in front, so two sample commands with the same name would also
// share an id.
CommandRecord command(const QString& name, const QString& description, bool active)
{
    return CommandRecord{QStringLiteral("c-") + name, name, name, description, active, 1};
}

// Takes the first applications of a fixed list of six: 0 gives an empty group, 6 gives them all,
// and a larger count still gives six.
AppStyleGroup group(const QString& id, const QString& name, int apps, bool enabled, bool isRest = false)
{
    const QList<AppRef> sample{
        {QStringLiteral("code"), QStringLiteral("Visual Studio Code")},
        {QStringLiteral("telegram"), QStringLiteral("Telegram")},
        {QStringLiteral("slack"), QStringLiteral("Slack")},
        {QStringLiteral("firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("org.gnome.Terminal"), QStringLiteral("Терминал")},
        {QStringLiteral("thunderbird"), QStringLiteral("Thunderbird")},
    };
    return AppStyleGroup{id,    name, sample.mid(0, apps), enabled, QStringLiteral("Коротко и по делу."),
                         isRest};
}

// A style-group store over the in-memory provider, owned by the widget that shows it.
AppStylesStore* previewStore(QWidget* owner)
{
    // The zero pause keeps the provider from adding a delay. Loading is requested before the store
    // is returned, so callers connect to its signals only after that request.
    auto* store = new AppStylesStore(std::make_unique<MockAppStylesProvider>(std::chrono::milliseconds(0)),
                                     nullptr, true, owner);
    store->load();
    return store;
}

QWidget* groupEditor()
{
    auto* host = new QWidget;
    AppStylesStore* store = previewStore(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(20, 20, 20, 20);
    // The editor needs a loaded group, so it is built from the signal and not at once. Only a
    // change announced after this connection can build it. Using the host as context ends the
    // connection when the host is destroyed.
    QObject::connect(store, &AppStylesStore::groupsChanged, host, [host, store, layout] {
        // The signal may come more than once. The first change that brings groups adds the editor,
        // and later ones find it and stop, so a second editor is never stacked below it.
        if (host->findChild<GroupEditor*>() || store->groups().isEmpty()) {
            return;
        }
        layout->addWidget(new GroupEditor(
            *store, store->groups().at(1), nullptr, {}, [] {}, host));
    });
    host->setFixedSize(620, 470);
    return host;
}

// Unlike the group editor, the picker is built straight away and gets the store itself, together
// with the id of the group it works for.
QWidget* picker()
{
    auto* host = new QWidget;
    AppStylesStore* store = previewStore(host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new AppPicker(
        *store, QStringLiteral("mail"), nullptr, {}, [] {}, [] {}, host));
    layout->addStretch(1);
    host->setFixedSize(280, 320);
    return host;
}

// Adapts a step written for the main window host to the plain widget signature that entries use.
// The action is captured by copy because the returned function outlives this call. A root of
// another type is left untouched.
std::function<void(QWidget*)> onHost(std::function<void(MainWindowPreviewHost&)> action)
{
    return [action](QWidget* root) {
        if (auto* host = qobject_cast<MainWindowPreviewHost*>(root)) {
            action(*host);
        }
    };
}

// The navigation tab is selected before the screen is looked up, so a screen created by that
// selection can be found. If there is none, only the navigation changes.
void showStyleTab(MainWindowPreviewHost& host, MyStyleTab tab)
{
    host.nav().selectTab(NavTab::style);
    if (auto* screen = host.findChild<MyStyleScreenView*>()) {
        screen->setTab(tab);
    }
}

} // namespace

QList<GalleryEntry> MyStyleGallery::entries()
{
    QList<GalleryEntry> list;
    // Captures the list by reference, which is fine because it is called only while this function
    // runs. The functions it receives are moved into the entry and outlive it.
    const auto add = [&](const QString& section, const QString& name, const QString& state,
                         std::function<QWidget*()> build, std::function<void(QWidget*)> prepare = {}) {
        list.append({section, name, state, std::move(build), std::move(prepare)});
    };
    const auto host = [] { return new MainWindowPreviewHost; };

    add("Screens", "My style", "dictionary tab", host,
        onHost([](MainWindowPreviewHost& h) { showStyleTab(h, MyStyleTab::dictionary); }));
    add("Screens", "My style", "applications tab", host,
        onHost([](MainWindowPreviewHost& h) { showStyleTab(h, MyStyleTab::apps); }));
    add("Screens", "My style", "new command sheet", host, onHost([](MainWindowPreviewHost& h) {
            showStyleTab(h, MyStyleTab::commands);
            if (auto* screen = h.findChild<MyStyleScreenView*>()) {
                // Both sheet entries call the same add(), so the inner tab has to be set first:
                // commands here, dictionary in the next entry.
                screen->add();
            }
        }));
    add("Screens", "My style", "dictionary entry sheet", host, onHost([](MainWindowPreviewHost& h) {
            showStyleTab(h, MyStyleTab::dictionary);
            if (auto* screen = h.findChild<MyStyleScreenView*>()) {
                screen->add();
            }
        }));

    add("My style", "Command row", "on and off", [] {
        return styleColumn(
            {new CommandRow(
                 command(QStringLiteral("Сократи"), QStringLiteral("Сделай текст короче"), true), [] {},
                 [] {}, [] {}),
             new CommandRow(
                 command(QStringLiteral("Без канцелярита"),
                         QStringLiteral("Убери канцелярские обороты и воду"), false),
                 [] {}, [] {}, [] {})},
            kRowWidth);
    });
    add("My style", "Command editor", "edit", [] {
        auto* sheet = new CommandEditorSheet(
            command(QStringLiteral("На английский"), QStringLiteral("Переведи текст на английский"), true),
            [](const QString&, const QString&) {}, [] {});
        return styleColumn({sheet}, 600);
    });
    // Shows the second and fourth sample entries with no spacing, so the rows touch. A change in
    // the order of the samples changes what this preview shows.
    add("My style", "Dictionary row", "term and snippet", [] {
        return styleColumn({new DictionaryRow(
                                MockDictionaryProvider::sampleEntries().at(1), [] {}, [] {}, [] {}),
                            new DictionaryRow(
                                MockDictionaryProvider::sampleEntries().at(3), [] {}, [] {}, [] {})},
                           kRowWidth, 0);
    });
    add("My style", "Dictionary entry editor", "snippet", [] {
        auto* sheet = new DictionaryEntrySheet(
            MockDictionaryProvider::sampleEntries().at(0), [](const QString&, const QString&, Kind) {},
            [] {});
        return styleColumn({sheet}, 600);
    });
    // The second row covers a group with no name, no applications and its switch off. The 290
    // column leaves 250 for each row after the margins.
    add("My style", "Group rows", "selected, plain, catch-all, new", [] {
        return styleColumn(
            {new GroupRow(group("g1", QStringLiteral("Код"), 6, true), true, nullptr),
             new GroupRow(group("g2", QString(), 0, false), false, nullptr),
             new GroupRow(group("g3", QStringLiteral("Остальные"), 0, true, true), false, nullptr),
             new NewGroupRow},
            290, 3);
    });
    add("My style", "Group editor", "ordinary group", groupEditor);
    add("My style", "Application picker", "other groups", picker);
    return list;
}

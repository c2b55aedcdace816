/*
 * Lets the user choose where the recording indicator shows, with a mode control and a grid of
 * application tiles. The tile list joins two sources: the result of a background scan, applied by
 * applyScan(), and the stored custom files, resolved in loadCustomApps(). Clicks do not repaint
 * the tiles directly: they write to the preferences, whose change signals lead to showSelection()
 * and showMode(). A change of the list itself goes through rebuildGrid(). Widgets are built before
 * the signals are connected and the first load starts.
 */
#include "Features/Settings/IndicatorSection.h"

#include "Features/Settings/AddAppTile.h"
#include "Features/Settings/AppTile.h"
#include "Services/Preferences/BubbleMode.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kColumns = 3;
constexpr int kGridSpacing = 8;
constexpr double kTileEntranceSeconds = 0.35;
// Step between neighbouring tiles: the tile at index 4 gets 4 * 0.025 = 0.1.
constexpr double kTileStagger = 0.025;
constexpr quint32 kPickerBackground = 0xFCFBFE;

QList<DSSegmented::Option> modeOptions()
{
    QList<DSSegmented::Option> options;
    for (const BubbleMode mode : allBubbleModes()) {
        options.append({static_cast<int>(mode), bubbleModeDisplayName(mode)});
    }
    return options;
}

// The first scan in the life of the preferences chooses the catalogue's defaults, replacing
// whatever the selection held; later scans leave it alone.
void applyDefaultSelection(SettingsViewModel& settings,
                           const std::vector<BubbleAppsRegistry::Resolved>& resolved)
{
    if (settings.bubbleAppsConfigured()) {
        return;
    }
    settings.setBubbleAllowedBundleIDs(BubbleAppsRegistry::defaultEnabledBundleIDs(resolved));
    settings.markBubbleAppsConfigured();
    settings.saveBubbleSettings();
}

} // namespace

// Both functions may be empty: loadApps() then scans nothing and pickCustomApp() does nothing.
// settings is kept by reference and has to outlive the section's own use of it.
IndicatorSection::IndicatorSection(SettingsViewModel& settings, SettingsSheetContext::InstalledAppsScan scan,
                                   SettingsSheetContext::ApplicationPicker picker, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_scan(std::move(scan)), m_pickApplication(std::move(picker)),
      m_mode(new DSSegmented(modeOptions(), static_cast<int>(settings.bubbleMode())))
{
    connect(m_mode, &DSSegmented::selectionChanged, this, [this](const QVariant& value) {
        m_settings.setBubbleMode(static_cast<BubbleMode>(value.toInt()));
        m_settings.saveBubbleSettings();
    });
    auto* modeRow =
        new DSFormRow(tr("Показывать индикатор"), tr("Плашка поверх окон, пока идёт запись"), m_mode);
    // buildPicker() fills m_picker, m_count, m_body and the grid, which showMode() and loadApps()
    // below use without a null check.
    auto* section = new DSFormSection(tr("Индикатор записи"), {modeRow, buildPicker()});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(section);

    connect(&m_settings, &SettingsViewModel::bubbleModeChanged, this, &IndicatorSection::showMode);
    connect(&m_settings, &SettingsViewModel::bubbleAllowedBundleIDsChanged, this,
            &IndicatorSection::showSelection);
    showMode();
    loadApps();
}

QWidget* IndicatorSection::buildPicker()
{
    m_picker = new QWidget;
    m_picker->setAutoFillBackground(true);
    QPalette palette = m_picker->palette();
    palette.setColor(QPalette::Window, Color::hex(kPickerBackground));
    m_picker->setPalette(palette);

    m_count = new QLabel;
    m_count->setTextFormat(Qt::RichText);
    m_count->setFont(DSTextSpec::of(DSTextStyle::hint).font(true));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(DSColors::dsSecondary().name()));
    auto* selectAll = new DSButton(tr("Выбрать все"), DSTextButtonStyle{DSColors::dsText()});
    auto* reset = new DSButton(tr("Сбросить"), DSTextButtonStyle{});
    connect(selectAll, &DSButton::clicked, this, [this] { setAll(true); });
    connect(reset, &DSButton::clicked, this, [this] { setAll(false); });
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(m_count);
    header->addStretch(1);
    header->addWidget(selectAll);
    header->addWidget(reset);

    m_grid = new QWidget;
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(kGridSpacing);
    for (int column = 0; column < kColumns; ++column) {
        m_gridLayout->setColumnStretch(column, 1);
    }
    auto* spinner = new QWidget;
    auto* spinnerLayout = new QHBoxLayout(spinner);
    spinnerLayout->addWidget(new ActivitySpinner, 0, Qt::AlignCenter);
    m_body = new QStackedWidget;
    // Page order matters: loadApps() shows page 0, the spinner, and applyScan() page 1, the grid,
    // by index.
    m_body->addWidget(spinner);
    m_body->addWidget(m_grid);

    auto* layout = new QVBoxLayout(m_picker);
    layout->setContentsMargins(18, 14, 18, 16);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_body);
    return m_picker;
}

std::vector<InstalledApp> IndicatorSection::allApps() const
{
    std::vector<InstalledApp> apps = m_installedApps;
    for (const InstalledApp& custom : m_customApps) {
        if (std::find(apps.begin(), apps.end(), custom) == apps.end()) {
            apps.push_back(custom);
        }
    }
    return apps;
}

// Counts listed applications rather than stored ids: with five ids stored, two of them for
// applications not listed, the result is 3.
int IndicatorSection::selectedCount() const
{
    const QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    const std::vector<InstalledApp> apps = allApps();
    return int(std::count_if(apps.begin(), apps.end(),
                             [&allowed](const InstalledApp& app) { return allowed.contains(app.id); }));
}

QString IndicatorSection::countText() const
{
    return tr("Выбрано <b>%1</b> из %2").arg(selectedCount()).arg(allApps().size());
}

// Follows the layout's order, so the last entry is the add tile, not an AppTile.
QList<QWidget*> IndicatorSection::tiles() const
{
    QList<QWidget*> list;
    for (int index = 0; index < m_gridLayout->count(); ++index) {
        list.append(m_gridLayout->itemAt(index)->widget());
    }
    return list;
}

// Loads are never cancelled: a scan that outlives this section still makes the first-time
// selection, and overlapping scans apply in the order they finish. The result comes to the main
// thread through the application object, which outlives both the section and the preferences: a
// continuation bound to either would fire on a dead context when the scan ends after them.
void IndicatorSection::loadApps()
{
    m_loading = true;
    m_body->setCurrentIndex(0);
    // The worker gets no pointer to the section: it runs its own copy of the scan, and the guarded
    // pointers are looked at only in the continuation, on the main thread.
    QPointer<IndicatorSection> self(this);
    QPointer<SettingsViewModel> settings(&m_settings);
    SettingsSheetContext::InstalledAppsScan scan = m_scan;
    if (!scan) {
        // Calling an empty std::function would throw; this replacement finds nothing and lets the
        // load finish as usual.
        scan = [] { return std::vector<BubbleAppsRegistry::Resolved>(); };
    }
    QtConcurrent::run(std::move(scan))
        .then(QCoreApplication::instance(),
              [self, settings](const std::vector<BubbleAppsRegistry::Resolved>& resolved) {
                  // A living section implies living preferences, since it holds them by reference;
                  // without the section only the first-time selection is left to do.
                  if (self) {
                      self->applyScan(resolved);
                  } else if (settings) {
                      applyDefaultSelection(*settings, resolved);
                  }
              });
    loadCustomApps();
}

void IndicatorSection::applyScan(const std::vector<BubbleAppsRegistry::Resolved>& resolved)
{
    m_installedApps.clear();
    for (const BubbleAppsRegistry::Resolved& entry : resolved) {
        m_installedApps.push_back(entry.app);
    }
    m_loading = false;
    // The defaults come before the grid, so the new tiles are created with their final state, and
    // the page turns only when the grid is ready.
    applyDefaultSelection(m_settings, resolved);
    rebuildGrid();
    m_body->setCurrentIndex(1);
    Q_EMIT appsLoaded();
}

// A stored path that no longer yields an application is not shown, and stays stored.
void IndicatorSection::loadCustomApps()
{
    m_customApps.clear();
    for (const QString& path : m_settings.bubbleCustomAppPaths()) {
        if (auto app = BubbleAppsRegistry::resolveCustomApp(path)) {
            m_customApps.push_back(*app);
        }
    }
    rebuildGrid();
}

void IndicatorSection::toggle(const InstalledApp& app)
{
    QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    // remove() reports whether the id was there: a selected application leaves the set, and one
    // that was absent is inserted.
    if (!allowed.remove(app.id)) {
        allowed.insert(app.id);
    }
    setAllowed(allowed);
}

// Only the listed applications change; ids in the selection that belong to none stay as they are.
void IndicatorSection::setAll(bool selected)
{
    QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    for (const InstalledApp& app : allApps()) {
        if (selected) {
            allowed.insert(app.id);
        } else {
            allowed.remove(app.id);
        }
    }
    setAllowed(allowed);
}

void IndicatorSection::pickCustomApp()
{
    if (!m_pickApplication) {
        return;
    }
    if (const auto path = m_pickApplication(window())) {
        addCustomApp(*path);
    }
}

bool IndicatorSection::addCustomApp(const QString& desktopFilePath)
{
    const auto app = BubbleAppsRegistry::resolveCustomApp(desktopFilePath);
    if (!app) {
        return false;
    }
    const std::vector<InstalledApp> listed = allApps();
    // An application already listed is refused, whether it came from the scan or an earlier
    // addition, even through a different file.
    if (std::find(listed.begin(), listed.end(), *app) != listed.end()) {
        return false;
    }
    m_customApps.push_back(*app);
    QStringList paths = m_settings.bubbleCustomAppPaths();
    // The path can be stored already although its application was not listed, for one that did not
    // resolve when the paths were loaded.
    if (!paths.contains(desktopFilePath)) {
        paths.append(desktopFilePath);
        m_settings.setBubbleCustomAppPaths(paths);
    }
    // The tile has to exist before the selection changes, so that showSelection() finds it;
    // setAllowed() comes last because its save follows both changes.
    rebuildGrid();
    QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    allowed.insert(app->id);
    setAllowed(allowed);
    return true;
}

// Paths are matched by the application they hold now; one that no longer resolves stays.
void IndicatorSection::removeCustomApp(const InstalledApp& app)
{
    std::erase(m_customApps, app);
    QStringList paths = m_settings.bubbleCustomAppPaths();
    // Several stored files may lead to the same application; all of them go, or it would be back
    // at the next load.
    paths.removeIf([&app](const QString& path) {
        const auto resolved = BubbleAppsRegistry::resolveCustomApp(path);
        return resolved && resolved->id == app.id;
    });
    m_settings.setBubbleCustomAppPaths(paths);
    // The tile that asked for the removal is only scheduled for deletion here, so app stays usable
    // below even when it is that tile's captured copy.
    rebuildGrid();
    QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    allowed.remove(app.id);
    setAllowed(allowed);
}

// The common last step of each change the user makes to the selection: set, then save. The view
// follows through bubbleAllowedBundleIDsChanged.
void IndicatorSection::setAllowed(const QSet<QString>& ids)
{
    m_settings.setBubbleAllowedBundleIDs(ids);
    m_settings.saveBubbleSettings();
}

void IndicatorSection::rebuildGrid()
{
    // The grid is rebuilt from a tile's own click or menu: the old tiles go on a later turn.
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        // Taking an item out of the layout leaves its widget visible; without hide() the old tile
        // would stay among the new ones until deleted. The item itself belongs to the caller after
        // takeAt().
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    const QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    const std::vector<InstalledApp> apps = allApps();
    int index = 0;
    for (const InstalledApp& app : apps) {
        std::function<void()> remove;
        if (app.isCustom) {
            // The application is captured by value because apps ends with this function, while the
            // tile keeps the callback. For a known application remove stays empty.
            remove = [this, app] { removeCustomApp(app); };
        }
        auto* tile = new AppTile(
            app, allowed.contains(app.id), [this, app] { toggle(app); }, std::move(remove));
        DSEnter::apply(tile, DSEntrance::rise, kTileEntranceSeconds, index * kTileStagger);
        // Row by row: index 4 goes to row 1, column 1.
        m_gridLayout->addWidget(tile, index / kColumns, index % kColumns);
        ++index;
    }
    auto* add = new AddAppTile;
    connect(add, &AddAppTile::clicked, this, &IndicatorSection::pickCustomApp);
    // index is now the number of applications: after six of them the add tile opens row 2 at
    // column 0.
    m_gridLayout->addWidget(add, index / kColumns, index % kColumns);
    showSelection();
}

void IndicatorSection::showSelection()
{
    const QSet<QString> allowed = m_settings.bubbleAllowedBundleIDs();
    for (QWidget* widget : tiles()) {
        if (auto* tile = qobject_cast<AppTile*>(widget)) {
            tile->setOn(allowed.contains(tile->app().id));
        }
    }
    m_count->setText(countText());
}

// Hiding the picker does not stop a scan or empty the grid, so the tiles are current when it is
// shown again.
void IndicatorSection::showMode()
{
    m_mode->setSelection(static_cast<int>(m_settings.bubbleMode()));
    m_picker->setVisible(m_settings.bubbleMode() == BubbleMode::selectedApps);
}

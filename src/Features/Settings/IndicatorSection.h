#pragma once

#include "Features/Settings/SettingsSheetContext.h"
#include "Services/IndicatorControl/InstalledApp.h"

#include <QWidget>

#include <vector>

class DSSegmented;
class QGridLayout;
class QLabel;
class QStackedWidget;

// The recording indicator's part of the general tab: where the bubble may show (everywhere, in the
// chosen applications, nowhere) and, for the second, a grid of the known applications installed
// followed by those the user added from a .desktop file, each a tile that turns the bubble on or off
// over it. Every choice is written to the preferences at once; the bubble follows them.
//
// Each time the section is made it scans for the known applications on a worker thread (showing a
// spinner meanwhile) and resolves the stored custom applications at once. The first scan that
// finishes in the life of the preferences replaces the selection with the catalogue's defaults.
// An application listed twice (known, and added by hand as well) is shown and counted once.
class IndicatorSection : public QWidget
{
    Q_OBJECT

public:
    IndicatorSection(SettingsViewModel& settings, SettingsSheetContext::InstalledAppsScan scan,
                     SettingsSheetContext::ApplicationPicker picker, QWidget* parent = nullptr);

    // The known applications, then the custom ones whose id is not listed already.
    std::vector<InstalledApp> allApps() const;
    int selectedCount() const;
    bool isLoading() const { return m_loading; }
    QString countText() const;

    void loadApps();
    void toggle(const InstalledApp& app);
    void setAll(bool selected);
    void pickCustomApp();
    // Adds the application of a .desktop file as the picker does; false when nothing was added.
    bool addCustomApp(const QString& desktopFilePath);
    void removeCustomApp(const InstalledApp& app);

    DSSegmented* modeControl() const { return m_mode; }
    QWidget* picker() const { return m_picker; }
    QList<QWidget*> tiles() const;

Q_SIGNALS:
    // The scan's result has been applied.
    void appsLoaded();

private:
    QWidget* buildPicker();
    void applyScan(const std::vector<BubbleAppsRegistry::Resolved>& resolved);
    void loadCustomApps();
    void rebuildGrid();
    void showSelection();
    void showMode();
    void setAllowed(const QSet<QString>& ids);

    SettingsViewModel& m_settings;
    SettingsSheetContext::InstalledAppsScan m_scan;
    SettingsSheetContext::ApplicationPicker m_pickApplication;
    std::vector<InstalledApp> m_installedApps;
    std::vector<InstalledApp> m_customApps;
    bool m_loading = true;
    DSSegmented* m_mode;
    QWidget* m_picker = nullptr;
    QLabel* m_count = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
};

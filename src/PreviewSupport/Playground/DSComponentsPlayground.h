#pragma once

#include <QList>
#include <QWidget>

class DSSegmented;
class DSSheetPresenter;
class DSSwitch;
class DSUnderlineTabs;
class PlaygroundCommandRow;
class QAbstractButton;

// The "Компоненты" page of the design playground: the design system's controls side by side on
// sample content (underline tabs, command rows, tabs with counts, a counting metric card, badges
// and tags, a row of segmented choice and buttons, a form with switches) and a sample settings
// sheet. Every control works on the page's own state only; nothing is stored or sent, and a new
// page starts from the initial state again.
class DSComponentsPlayground : public QWidget
{
    Q_OBJECT

public:
    enum class StyleTab
    {
        commands,
        dict,
        apps
    };
    enum class SupportTab
    {
        open,
        closed
    };
    enum class Indicator
    {
        all,
        apps,
        off
    };

    static constexpr double kSheetWidth = 660;
    static constexpr double kSheetHeight = 700;

    explicit DSComponentsPlayground(QWidget* parent = nullptr);

    StyleTab styleTab() const { return m_styleTab; }
    SupportTab supportTab() const { return m_supportTab; }
    Indicator indicator() const { return m_indicator; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool showInDock() const { return m_showInDock; }
    QList<bool> commandsOn() const { return m_commandsOn; }
    bool isSettingsOpen() const;
    int settingsTab() const { return m_settingsTab; }

    void setIndicator(Indicator indicator);
    void setSettingsOpen(bool open);
    void setSettingsTab(int tab);

    DSUnderlineTabs* styleTabs() const { return m_styleTabs; }
    DSUnderlineTabs* supportTabs() const { return m_supportTabs; }
    DSSegmented* indicatorControl() const { return m_indicatorControl; }
    QList<PlaygroundCommandRow*> commandRows() const { return m_commandRows; }
    QList<DSSwitch*> formSwitches() const { return m_formSwitches; }
    QAbstractButton* openSheetButton() const { return m_openSheetButton; }
    DSSheetPresenter* settingsSheet() const { return m_sheet; }
    // While the sheet is shown: its tab bar and its segmented control.
    DSUnderlineTabs* sheetTabs() const { return m_sheetTabs; }
    DSSegmented* sheetIndicator() const { return m_sheetIndicator; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* header();
    QWidget* sections();
    QWidget* commandRowsSection(QWidget* parent);
    QWidget* badgesSection(QWidget* parent);
    QWidget* controlsSection(QWidget* parent);
    QWidget* formSection(QWidget* parent);
    QWidget* settingsPanel();

    StyleTab m_styleTab = StyleTab::commands;
    SupportTab m_supportTab = SupportTab::open;
    Indicator m_indicator = Indicator::apps;
    bool m_launchAtLogin = true;
    bool m_showInDock = false;
    QList<bool> m_commandsOn{true, true};
    int m_settingsTab = 0;

    DSUnderlineTabs* m_styleTabs = nullptr;
    DSUnderlineTabs* m_supportTabs = nullptr;
    DSSegmented* m_indicatorControl = nullptr;
    QList<PlaygroundCommandRow*> m_commandRows;
    QList<DSSwitch*> m_formSwitches;
    QAbstractButton* m_openSheetButton = nullptr;
    DSSheetPresenter* m_sheet = nullptr;
    DSUnderlineTabs* m_sheetTabs = nullptr;
    DSSegmented* m_sheetIndicator = nullptr;
};

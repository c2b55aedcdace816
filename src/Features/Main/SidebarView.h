#pragma once

#include "Core/FeatureAvailability.h"
#include "Features/Main/NavSheet.h"
#include "Features/Main/NavTab.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppNavigationViewModel;
class QAbstractButton;
class SidebarItem;

// The main window's left column: the collapse button, the tabs (home, usage, my style, the
// secretary while that feature is on, support with its unread count) and, at the bottom, the
// settings and account sheets. 198 pt wide expanded, 56 pt with icons only. A tab entry closes
// any open sheet and selects its tab; a sheet entry opens its sheet over the selected tab. The
// collapse button only asks the window to toggle.
class SidebarView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kExpandedWidth = 198;
    static constexpr int kCollapsedWidth = 56;

    SidebarView(AppNavigationViewModel& nav, bool expanded = true, std::function<void()> onToggle = {},
                qint64 supportUnreadCount = 0, bool secretaryAvailable = FeatureAvailability::secretary,
                QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // Titles and tooltip follow at once; the window animates the width (setColumnWidth).
    void setExpanded(bool expanded);
    void setSupportUnreadCount(qint64 count);

    QList<SidebarItem*> tabItems() const;
    QList<SidebarItem*> sheetItems() const;
    SidebarItem* tabItem(NavTab tab) const;
    SidebarItem* sheetItem(NavSheet sheet) const;
    QAbstractButton* collapseButton() const { return m_collapse; }

    // The column's width as it stands now (it moves between the two widths while animating).
    void setColumnWidth(int width);

    static QString title(NavTab tab);
    static QString title(NavSheet sheet);

protected:
    // A new interface language retitles the entries and the collapse button at once.
    void changeEvent(QEvent* event) override;

private:
    struct TabEntry
    {
        NavTab tab;
        QString icon;
        QString activeIcon;
        SidebarItem* item;
    };
    struct SheetEntry
    {
        NavSheet sheet;
        SidebarItem* item;
    };

    SidebarItem* addTab(NavTab tab, const QString& icon, const QString& activeIcon, const QString& label);
    SidebarItem* addSheet(NavSheet sheet, const QString& icon, const QString& label);
    void render();

    QPointer<AppNavigationViewModel> m_nav;
    bool m_expanded;
    std::function<void()> m_onToggle;
    QAbstractButton* m_collapse;
    QList<TabEntry> m_tabs;
    QList<SheetEntry> m_sheets;
};

#pragma once

#include "Features/MyStyle/AppStyles/AppStylesTabView.h"
#include "Features/MyStyle/MyStyleTab.h"
#include "Models/Commands/CommandRecord.h"
#include "Services/Dictionary/DictionaryEntry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DSButton;
class DSUnderlineTabs;
class MyStyleStores;
class QVBoxLayout;
class VoiceCommandsViewModel;

// The "Мой стиль" screen: one header whose eyebrow, lead and add button follow the selected tab,
// and the commands, dictionary and applications tabs. Creating or editing a command or a
// dictionary entry is reported to the caller, which presents the sheets.
class MyStyleScreenView : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> addCommand;
        std::function<void(const CommandRecord&)> editCommand;
        // No entry: a new one.
        std::function<void(const std::optional<DictionaryEntry>&)> editDictionaryEntry;
    };

    MyStyleScreenView(MyStyleStores& stores, Actions actions, QWidget* parent = nullptr);

    MyStyleTab tab() const { return m_tab; }
    void setTab(MyStyleTab tab);
    // What the header's add button does on the selected tab.
    void add();
    int addAppRequest() const { return m_addAppRequest; }
    DSButton* addButton() const { return m_addButton; }
    DSUnderlineTabs* tabBar() const { return m_tabs; }
    QWidget* content() const { return m_content; }
    QWidget* header() const { return m_header; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildCommandsTab();
    void renderHeader();
    void renderContent();

    MyStyleStores& m_stores;
    Actions m_actions;
    MyStyleTab m_tab = MyStyleTab::commands;
    int m_addAppRequest = 0;
    QVBoxLayout* m_headerLayout;
    QWidget* m_header = nullptr;
    DSButton* m_addButton = nullptr;
    DSUnderlineTabs* m_tabs;
    QVBoxLayout* m_contentLayout;
    QPointer<QWidget> m_content;
    QPointer<AppStylesTabView> m_appsTab;
};

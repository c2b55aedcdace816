#pragma once

#include "Features/MyStyle/AppStyles/AppPicker.h"
#include "Services/AppStyles/AppStyleGroup.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AddToGroupTile;
class AppIconResolver;

class AppStylesStore;
class DSButton;
class DSLabel;
class DSSwitch;
class DSTextArea;
class FlowLayout;
class QLineEdit;
class QShortcut;

// The editor of one style group beside the group list: its name, delete button and switch, its
// applications (removable under the pointer, more through the picker) and the style prompt. The
// name and prompt are working copies saved with "Сохранить" (Ctrl+S while there are unsaved
// changes); the switch, removals and additions are saved at once. Work it started that ends
// after the editor has closed changes nothing here.
class GroupEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTile = 34;
    static constexpr int kSavedFlashMs = 1800;

    GroupEditor(AppStylesStore& store, const AppStyleGroup& group, AppIconResolver* icons,
                QStringList applicationFolders, std::function<void()> onDeleted, QWidget* parent = nullptr);

    QString groupID() const { return m_group.id; }
    QString name() const;
    void setName(const QString& name);
    QString prompt() const;
    void setPrompt(const QString& prompt);
    bool isDirty() const;
    bool isSavedFlashShown() const { return m_savedFlash; }
    bool isPickerOpen() const { return m_picker != nullptr; }
    AppPicker* picker() const { return m_picker; }
    DSSwitch* enabledSwitch() const { return m_switch; }
    QWidget* deleteButton() const { return m_delete; }
    QStringList shownApps() const;

    void save();
    void cancel();
    void setPickerOpen(bool open);
    void removeApp(const AppRef& app);

signals:
    void saved();

private:
    QWidget* buildHeader();
    QWidget* buildApps();
    QWidget* buildPrompt();
    QWidget* buildFooter();
    void renderGroup();
    void renderApps();
    void renderFooter();
    void pickOther();
    QCoro::Task<> saveGroup(AppStyleGroup group);
    QCoro::Task<> deleteGroup(AppStyleGroup group);

    QPointer<AppStylesStore> m_store;
    AppStyleGroup m_group;
    AppIconResolver* m_icons;
    QStringList m_applicationFolders;
    std::function<void()> m_onDeleted;
    QLineEdit* m_name;
    QWidget* m_delete = nullptr;
    DSSwitch* m_switch;
    QWidget* m_appsHolder = nullptr;
    FlowLayout* m_apps = nullptr;
    AddToGroupTile* m_addTile = nullptr;
    DSTextArea* m_prompt;
    QWidget* m_savedLabel;
    QWidget* m_dirtyBar;
    QShortcut* m_saveShortcut;
    QPointer<AppPicker> m_picker;
    bool m_savedFlash = false;
};

#pragma once

#include "Features/MyStyle/AppStyles/GroupEditor.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AppIconResolver;
class AppStylesStore;
class DSLabel;

class QHBoxLayout;
class QVBoxLayout;

// The applications tab of the "Мой стиль" screen: the store's error with "Повторить", the list of
// style groups with "Новая группа", and the editor of the selected group (the first when none is
// chosen). Each request to add an application opens the picker of the group shown, after making
// a new group when only the catch-all group is shown. Loads the store when it is shown.
class AppStylesTabView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kListWidth = 250;

    AppStylesTabView(AppStylesStore& store, AppIconResolver* icons, QStringList applicationFolders,
                     QWidget* parent = nullptr);

    std::optional<QString> selectedID() const;
    void select(const QString& id);
    GroupEditor* editor() const { return m_editor; }
    // What the screen's add button asks: the picker for the shown group.
    void requestAddApp();
    QCoro::Task<> createGroup();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> addApp();
    void render();
    void renderError();

    QPointer<AppStylesStore> m_store;
    AppIconResolver* m_icons;
    QStringList m_applicationFolders;
    std::optional<QString> m_selectedID;
    QWidget* m_errorBanner;
    DSLabel* m_errorText;
    QWidget* m_spinner;
    QWidget* m_body;
    QVBoxLayout* m_list;
    QHBoxLayout* m_bodyLayout;
    QPointer<GroupEditor> m_editor;
    bool m_openPickerOnRender = false;
    bool m_entered = false;
};

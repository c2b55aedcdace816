#pragma once

#include "Services/AppStyles/AppRef.h"
#include "Services/AppStyles/AppStyleGroup.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppIconResolver;
class AppStylesStore;
class QVBoxLayout;

// The list the add tile opens: the installed well-known applications and those of every other
// group, the target group's own left out, by name; each marked with the group it is in now. A
// choice moves the application into the group and closes the list at once; the last line asks
// for any other application's .desktop file.
class AppPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kMaxHeight = 260;

    AppPicker(AppStylesStore& store, QString groupID, AppIconResolver* icons, QStringList applicationFolders,
              std::function<void()> onDone, std::function<void()> onPickOther, QWidget* parent = nullptr);

    // The applications offered for the group: installed first, then every group's in list order,
    // the group's own and repeats left out (the first name wins), sorted by name.
    static QList<AppRef> candidates(const QList<AppStyleGroup>& groups, const QList<AppRef>& installed,
                                    const QString& groupID);

    QList<AppRef> shown() const { return m_shown; }
    void choose(const AppRef& app);

signals:
    void installedScanned();

private:
    void render();
    void addRow(QWidget* row);

    QPointer<AppStylesStore> m_store;
    QString m_groupID;
    AppIconResolver* m_icons;
    std::function<void()> m_onDone;
    std::function<void()> m_onPickOther;
    QList<AppRef> m_installed;
    QList<AppRef> m_shown;
    QVBoxLayout* m_list;
    QFutureWatcher<QList<AppRef>> m_scan;
};

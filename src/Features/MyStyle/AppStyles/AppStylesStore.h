#pragma once

#include "Services/AppStyles/AppStyleGroup.h"
#include "Services/AppStyles/AppStylesProviding.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppStyleIndex;

// The user's style groups for the applications tab. Every view of the tab reads and changes groups
// only here. Edits, switches, removals and deletions show at once and are undone when the server
// refuses, each undoing only what it changed; a creation waits for the server's group and goes in
// just before the catch-all group. Every change of the list rebuilds the style index the
// dictation road reads (none in previews). Main thread only.
class AppStylesStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<AppStyleGroup> groups READ groups NOTIFY groupsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Without a provider every operation does nothing; without an index none is refreshed.
    AppStylesStore(std::unique_ptr<AppStylesProviding> provider, AppStyleIndex* index, bool isMock = false,
                   QObject* parent = nullptr);
    ~AppStylesStore() override;

    QList<AppStyleGroup> groups() const { return m_groups; }
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage; }
    bool isMock() const { return m_isMock; }
    std::optional<AppStyleGroup> group(const QString& id) const;

    QCoro::Task<> load();
    QCoro::Task<> loadIfNeeded();
    QCoro::Task<std::optional<AppStyleGroup>> createGroup();
    QCoro::Task<> update(AppStyleGroup group);
    // Moves the application into the group. The group is saved first; only then is the application
    // taken out of the groups that held it. When a step fails, the steps already made are undone,
    // so the application stays in exactly the groups it was in before.
    QCoro::Task<> add(AppRef app, QString groupID);
    QCoro::Task<> remove(AppRef app, QString groupID);
    // The catch-all group is never deleted. A refused deletion puts the group back where it stood.
    QCoro::Task<> deleteGroup(AppStyleGroup group);
    // The name of the first group that holds the application, disabled and catch-all ones included.
    std::optional<QString> groupName(const QString& bundleID) const;

signals:
    void groupsChanged(const QList<AppStyleGroup>& groups);
    void isLoadingChanged(bool isLoading);
    void errorMessageChanged(const QString& errorMessage);

private:
    // Saves one group optimistically; on refusal puts its previous version back. True when saved.
    QCoro::Task<bool> save(AppStyleGroup group);
    void setGroups(QList<AppStyleGroup> groups);
    void setLoading(bool loading);
    void setErrorMessage(const QString& message);
    qsizetype indexOf(const QString& id) const;

    // Shared with the operations under way, which may outlive the store.
    std::shared_ptr<AppStylesProviding> m_provider;
    QPointer<AppStyleIndex> m_index;
    bool m_isMock;
    QList<AppStyleGroup> m_groups;
    bool m_isLoading = false;
    QString m_errorMessage;
    bool m_loaded = false;
};

/*
 * Every change to the list goes through setGroups, which updates the index and then emits
 * groupsChanged. The editing coroutines write the new list first, await the provider, and on
 * refusal put back their own part, finding the group again by id. Operations that call the
 * provider hold a reference of their own to it and a QPointer to the store, tested after the wait
 * before a member is touched. add and remove are built on save, one group at a time.
 */
#include "Features/MyStyle/AppStyles/AppStylesStore.h"

#include "Core/Base/AssignAndEmit.h"
#include "Services/AppStyles/AppStyleIndex.h"

#include <algorithm>

namespace {

bool holds(const AppStyleGroup& group, const QString& bundleID)
{
    return std::any_of(group.apps.cbegin(), group.apps.cend(),
                       [&](const AppRef& app) { return app.bundleID == bundleID; });
}

// Takes the group by value, so the caller's copy keeps the application; every entry with that
// bundleID goes, duplicates included.
AppStyleGroup without(AppStyleGroup group, const QString& bundleID)
{
    group.apps.removeIf([&](const AppRef& app) { return app.bundleID == bundleID; });
    return group;
}

} // namespace

AppStylesStore::AppStylesStore(std::unique_ptr<AppStylesProviding> provider, AppStyleIndex* index,
                               bool isMock, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_index(index), m_isMock(isMock)
{}

AppStylesStore::~AppStylesStore() = default;

std::optional<AppStyleGroup> AppStylesStore::group(const QString& id) const
{
    const qsizetype index = indexOf(id);
    if (index < 0) {
        return std::nullopt;
    }
    return m_groups.at(index);
}

QCoro::Task<> AppStylesStore::load()
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    setLoading(true);
    // A second owner keeps the provider alive through the wait even if the store is destroyed
    // meanwhile.
    const std::shared_ptr<AppStylesProviding> provider = m_provider;
    const auto groups = co_await provider->list();
    if (!self) {
        co_return;
    }
    if (groups) {
        setGroups(*groups);
        setErrorMessage({});
        // Set on success alone, so after a failed load loadIfNeeded asks the provider again.
        m_loaded = true;
    } else {
        setErrorMessage(tr("Не удалось загрузить группы"));
    }
    // Cleared last: the tab shows its spinner while the list is empty and loading, so clearing it
    // before setGroups would flash an empty list.
    setLoading(false);
}

QCoro::Task<> AppStylesStore::loadIfNeeded()
{
    if (m_loaded) {
        co_return;
    }
    co_await load();
}

QCoro::Task<std::optional<AppStyleGroup>> AppStylesStore::createGroup()
{
    if (!m_provider) {
        co_return std::nullopt;
    }
    QPointer self(this);
    const std::shared_ptr<AppStylesProviding> provider = m_provider;
    const auto created = co_await provider->create(tr("Новая группа"));
    if (!self) {
        co_return std::nullopt;
    }
    if (!created) {
        setErrorMessage(tr("Не удалось создать группу"));
        co_return std::nullopt;
    }
    // Copied after the wait, so changes made while the server answered are kept.
    QList<AppStyleGroup> groups = m_groups;
    const auto rest =
        std::find_if(groups.begin(), groups.end(), [](const AppStyleGroup& group) { return group.isRest; });
    // [A, rest] becomes [A, new, rest]; with no catch-all group find_if gives end() and the new
    // group goes last.
    groups.insert(rest - groups.begin(), *created);
    setGroups(std::move(groups));
    AppStyleGroup group = *created;
    co_return group;
}

QCoro::Task<> AppStylesStore::update(AppStyleGroup group)
{
    AppStyleGroup saved = std::move(group);
    co_await save(std::move(saved));
}

QCoro::Task<bool> AppStylesStore::save(AppStyleGroup group)
{
    if (!m_provider) {
        co_return false;
    }
    const qsizetype index = indexOf(group.id);
    if (index < 0) {
        co_return false;
    }
    QPointer self(this);
    const AppStyleGroup previous = m_groups.at(index);
    QList<AppStyleGroup> groups = m_groups;
    groups[index] = group;
    setGroups(std::move(groups));
    const std::shared_ptr<AppStylesProviding> provider = m_provider;
    const auto saved = co_await provider->update(group);
    if (!self) {
        co_return false;
    }
    if (saved) {
        // Looked up again because the list may have been reordered or lost the group during the
        // wait; a group no longer there is not brought back.
        if (const qsizetype now = indexOf(saved->id); now >= 0) {
            QList<AppStyleGroup> updated = m_groups;
            updated[now] = *saved;
            setGroups(std::move(updated));
        }
        co_return true;
    }
    // Only this entry is put back, so edits to other groups made during the wait stay.
    if (const qsizetype now = indexOf(previous.id); now >= 0) {
        QList<AppStyleGroup> restored = m_groups;
        restored[now] = previous;
        setGroups(std::move(restored));
    }
    setErrorMessage(tr("Не удалось сохранить группу"));
    co_return false;
}

QCoro::Task<> AppStylesStore::add(AppRef app, QString groupID)
{
    QPointer self(this);
    const std::optional<AppStyleGroup> target = group(groupID);
    if (!target || holds(*target, app.bundleID)) {
        co_return;
    }
    AppStyleGroup filled = *target;
    filled.apps.append(app);
    if (!co_await save(filled) || !self) {
        co_return;
    }
    QList<AppStyleGroup> emptied;
    // Each save replaces m_groups, so the loop walks a copy.
    const QList<AppStyleGroup> snapshot = m_groups;
    for (const AppStyleGroup& other : snapshot) {
        if (other.id == groupID || !holds(other, app.bundleID)) {
            continue;
        }
        AppStyleGroup emptiedGroup = without(other, app.bundleID);
        const bool removed = co_await save(std::move(emptiedGroup));
        if (!self) {
            co_return;
        }
        if (removed) {
            emptied.append(other);
            continue;
        }
        // Undo the move: the application goes back to where it was and leaves the target.
        for (const AppStyleGroup& previous : emptied) {
            // Say the application sits in A and C and moves to B: B is saved, A is emptied, C is
            // refused. save has already restored C, so A gets the application back here and B
            // loses it below. Both are read afresh, which keeps other changes made to them during
            // the waits.
            std::optional<AppStyleGroup> refilled = group(previous.id);
            if (refilled && !holds(*refilled, app.bundleID)) {
                refilled->apps.append(app);
                co_await save(*refilled);
                if (!self) {
                    co_return;
                }
            }
        }
        if (const std::optional<AppStyleGroup> current = group(groupID)) {
            AppStyleGroup undone = without(*current, app.bundleID);
            co_await save(std::move(undone));
        }
        co_return;
    }
}

QCoro::Task<> AppStylesStore::remove(AppRef app, QString groupID)
{
    const std::optional<AppStyleGroup> target = group(groupID);
    if (!target) {
        co_return;
    }
    AppStyleGroup emptied = without(*target, app.bundleID);
    co_await save(std::move(emptied));
}

QCoro::Task<> AppStylesStore::deleteGroup(AppStyleGroup group)
{
    if (!m_provider || group.isRest) {
        co_return;
    }
    const qsizetype index = indexOf(group.id);
    if (index < 0) {
        co_return;
    }
    QPointer self(this);
    const AppStyleGroup deleted = m_groups.at(index);
    // The neighbour's id, not the index, marks the place, as other groups may come or go during
    // the wait.
    const QString before = index > 0 ? m_groups.at(index - 1).id : QString();
    QList<AppStyleGroup> groups = m_groups;
    groups.removeIf([&](const AppStyleGroup& candidate) { return candidate.id == group.id; });
    setGroups(std::move(groups));
    const std::shared_ptr<AppStylesProviding> provider = m_provider;
    const auto removed = co_await provider->remove(group.id);
    if (!self || removed) {
        co_return;
    }
    // A load finished during the wait may have brought the group back already; inserting it again
    // would duplicate it.
    if (indexOf(deleted.id) < 0) {
        QList<AppStyleGroup> restored = m_groups;
        // Deleting B from [A, B, rest] stores A as before, so B returns at 0 + 1 = 1. A first
        // group, or one whose neighbour has gone (-1 + 1), returns at 0.
        const qsizetype after = before.isEmpty() ? 0 : indexOf(before) + 1;
        restored.insert(std::clamp<qsizetype>(after, 0, restored.size()), deleted);
        setGroups(std::move(restored));
    }
    setErrorMessage(tr("Не удалось удалить группу"));
}

std::optional<QString> AppStylesStore::groupName(const QString& bundleID) const
{
    for (const AppStyleGroup& group : m_groups) {
        if (holds(group, bundleID)) {
            return group.name;
        }
    }
    return std::nullopt;
}

// The index is given the new list before the signal goes out, so listeners run after it. The
// signal is emitted even when the list is unchanged.
void AppStylesStore::setGroups(QList<AppStyleGroup> groups)
{
    m_groups = std::move(groups);
    if (m_index && !m_isMock) {
        m_index->update(m_groups);
    }
    emit groupsChanged(m_groups);
}

void AppStylesStore::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &AppStylesStore::isLoadingChanged);
}

void AppStylesStore::setErrorMessage(const QString& message)
{
    assignAndEmit(this, m_errorMessage, message, &AppStylesStore::errorMessageChanged);
}

qsizetype AppStylesStore::indexOf(const QString& id) const
{
    const auto found = std::find_if(m_groups.cbegin(), m_groups.cend(),
                                    [&](const AppStyleGroup& group) { return group.id == id; });
    return found == m_groups.cend() ? -1 : found - m_groups.cbegin();
}

/*
 * Keeps a list of entries in memory and brings it in line with an asynchronous provider.
 * Operations that call the provider hold their own shared pointer to it across the await, and a
 * QPointer that tells them afterwards whether the store still exists. The list can change during
 * that wait, so positions are looked up again by id instead of being reused. toggle goes through
 * update, and changes to the list, the loading flag and the error text pass through private
 * setters tied to the change signals.
 */
#include "Features/MyStyle/Dictionary/DictionaryStore.h"

#include "Core/Base/AssignAndEmit.h"

#include <QPointer>

#include <algorithm>

DictionaryStore::DictionaryStore(std::unique_ptr<DictionaryProviding> provider, bool isMock, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_isMock(isMock)
{}

DictionaryStore::~DictionaryStore() = default;

QCoro::Task<> DictionaryStore::loadIfNeeded()
{
    // The flag is set only after a successful list, so a failed load leaves the next call free to
    // try again.
    if (m_loaded) {
        co_return;
    }
    co_await load();
}

QCoro::Task<> DictionaryStore::load()
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    setLoading(true);
    // This copy keeps the provider alive until the coroutine ends, even if the store is destroyed
    // while the request is pending.
    const std::shared_ptr<DictionaryProviding> provider = m_provider;
    const auto entries = co_await provider->list();
    if (!self) {
        co_return;
    }
    if (entries) {
        // The entries go in before the loading flag drops, so a listener never sees an empty list
        // that is no longer loading just before the first rows arrive. A failed load leaves the
        // entries as they were.
        setEntries(*entries);
        setErrorMessage({});
        m_loaded = true;
    } else {
        setErrorMessage(tr("Не удалось загрузить словарь"));
    }
    setLoading(false);
}

QCoro::Task<> DictionaryStore::create(QString heard, QString replacement, DictionaryEntry::Kind kind)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    const std::shared_ptr<DictionaryProviding> provider = m_provider;
    const auto created = co_await provider->create(std::move(heard), std::move(replacement), kind);
    if (!self) {
        co_return;
    }
    if (!created) {
        setErrorMessage(message(created.error(), tr("Не удалось добавить замену")));
        co_return;
    }
    // Copied after the await, so changes made while the server was answering are kept; the new
    // entry goes last.
    QList<DictionaryEntry> entries = m_entries;
    entries.append(*created);
    setEntries(std::move(entries));
}

QCoro::Task<> DictionaryStore::update(DictionaryEntry entry)
{
    if (!m_provider) {
        co_return;
    }
    const qsizetype index = indexOf(entry.id);
    if (index < 0) {
        co_return;
    }
    QPointer self(this);
    // Taken before the list is overwritten: this is the value a refusal puts back.
    const DictionaryEntry previous = m_entries.at(index);
    QList<DictionaryEntry> entries = m_entries;
    entries[index] = entry;
    setEntries(std::move(entries));
    const std::shared_ptr<DictionaryProviding> provider = m_provider;
    const auto saved = co_await provider->update(entry);
    if (!self) {
        co_return;
    }
    if (saved) {
        // The server's version replaces the one shown early. An entry removed during the wait
        // gives -1 here and is not brought back.
        if (const qsizetype now = indexOf(saved->id); now >= 0) {
            QList<DictionaryEntry> updated = m_entries;
            updated[now] = *saved;
            setEntries(std::move(updated));
        }
        co_return;
    }
    if (const qsizetype now = indexOf(previous.id); now >= 0) {
        QList<DictionaryEntry> restored = m_entries;
        restored[now] = previous;
        setEntries(std::move(restored));
    }
    setErrorMessage(message(saved.error(), tr("Не удалось сохранить замену")));
}

QCoro::Task<> DictionaryStore::toggle(DictionaryEntry entry)
{
    DictionaryEntry flipped = std::move(entry);
    // The switch is flipped on the entry passed in, and update then replaces the whole stored
    // entry with that copy.
    flipped.isEnabled = !flipped.isEnabled;
    co_await update(std::move(flipped));
}

QCoro::Task<> DictionaryStore::remove(DictionaryEntry entry)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    const qsizetype index = indexOf(entry.id);
    const std::optional<DictionaryEntry> removedEntry =
        index >= 0 ? std::optional<DictionaryEntry>(m_entries.at(index)) : std::nullopt;
    // The neighbour's id marks the place, since an index could go stale during the wait. Removing
    // B from A, B, C remembers A; a refusal finds A at 0 and inserts B at 1. With no neighbour, or
    // one that has since gone, the position comes out as 0.
    const QString before = index > 0 ? m_entries.at(index - 1).id : QString();
    QList<DictionaryEntry> entries = m_entries;
    entries.removeIf([&](const DictionaryEntry& candidate) { return candidate.id == entry.id; });
    setEntries(std::move(entries));
    const std::shared_ptr<DictionaryProviding> provider = m_provider;
    const auto removed = co_await provider->remove(entry.id);
    if (!self || removed) {
        co_return;
    }
    // Nothing is put back if the entry was not in the list to begin with, or if its id has
    // returned meanwhile, for instance through a load; that would show it twice.
    if (removedEntry && indexOf(removedEntry->id) < 0) {
        QList<DictionaryEntry> restored = m_entries;
        const qsizetype at = before.isEmpty() ? 0 : indexOf(before) + 1;
        restored.insert(std::clamp<qsizetype>(at, 0, restored.size()), *removedEntry);
        setEntries(std::move(restored));
    }
    setErrorMessage(tr("Не удалось удалить замену"));
}

QString DictionaryStore::message(const DictionaryProviding::Error& error, const QString& fallback)
{
    // An error that holds no DictionaryError gets the caller's fallback; a DictionaryError other
    // than duplicate gets the text about the limit.
    if (const auto* refusal = std::get_if<DictionaryError>(&error)) {
        return *refusal == DictionaryError::duplicate ? tr("Такая фраза уже есть в словаре")
                                                      : tr("В словаре уже максимум замен — удалите ненужные");
    }
    return fallback;
}

void DictionaryStore::setEntries(QList<DictionaryEntry> entries)
{
    assignAndEmit(this, m_entries, std::move(entries), &DictionaryStore::entriesChanged);
}

void DictionaryStore::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &DictionaryStore::isLoadingChanged);
}

void DictionaryStore::setErrorMessage(const QString& message)
{
    assignAndEmit(this, m_errorMessage, message, &DictionaryStore::errorMessageChanged);
}

qsizetype DictionaryStore::indexOf(const QString& id) const
{
    const auto found = std::find_if(m_entries.cbegin(), m_entries.cend(),
                                    [&](const DictionaryEntry& entry) { return entry.id == id; });
    return found == m_entries.cend() ? -1 : found - m_entries.cbegin();
}

/*
 * Imitates the dictionary service on a shared in-memory list that starts with the sample entries.
 * A call takes its own shared_ptr to the list, waits out the pause and then works on the list
 * without suspending again, so overlapping calls cannot see each other's half-done changes.
 */
#include "PreviewSupport/Main/MockDictionaryProvider.h"

#include "Core/Base/PauseFor.h"
#include "PreviewSupport/Main/MockRecordID.h"

#include <algorithm>

MockDictionaryProvider::MockDictionaryProvider(std::chrono::milliseconds pause)
    : m_pause(pause), m_entries(std::make_shared<QList<DictionaryEntry>>(sampleEntries()))
{}

QList<DictionaryEntry> MockDictionaryProvider::sampleEntries()
{
    using Kind = DictionaryEntry::Kind;
    return {
        {QStringLiteral("m1"), QStringLiteral("мой email"), QStringLiteral("alex@example.com"), Kind::snippet,
         true},
        {QStringLiteral("m2"), QStringLiteral("кэс тро"), QStringLiteral("Kestro"), Kind::term, true},
        {QStringLiteral("m3"), QStringLiteral("свифт дата"), QStringLiteral("SwiftData"), Kind::term, true},
        {QStringLiteral("m4"), QStringLiteral("адрес офиса"), QStringLiteral("ул. Садовая, д. 12, офис 305"),
         Kind::snippet, false},
    };
}

QCoro::Task<Result<QList<DictionaryEntry>, DictionaryProviding::Error>> MockDictionaryProvider::list()
{
    // Held by the coroutine itself, so the list outlives a provider destroyed during the wait;
    // members must not be used after the co_await.
    const auto stored = m_entries;
    co_await pauseFor(m_pause);
    QList<DictionaryEntry> entries = *stored;
    co_return entries;
}

QCoro::Task<Result<DictionaryEntry, DictionaryProviding::Error>>
MockDictionaryProvider::create(QString heard, QString replacement, DictionaryEntry::Kind kind)
{
    const auto entries = m_entries;
    co_await pauseFor(m_pause);
    // The id is drawn after the pause, and heard and replacement are stored without trimming or a
    // search for duplicates.
    DictionaryEntry entry{mockRecordID(), heard, replacement, kind, true};
    entries->append(entry);
    co_return entry;
}

QCoro::Task<Result<DictionaryEntry, DictionaryProviding::Error>>
MockDictionaryProvider::update(DictionaryEntry entry)
{
    const auto entries = m_entries;
    co_await pauseFor(m_pause);
    const auto stored = std::find_if(entries->begin(), entries->end(),
                                     [&](const DictionaryEntry& e) { return e.id == entry.id; });
    // An unknown id is not added: the caller gets its entry back as a success although nothing was
    // stored.
    if (stored != entries->end()) {
        *stored = entry;
    }
    co_return entry;
}

QCoro::Task<Result<void, DictionaryProviding::Error>> MockDictionaryProvider::remove(QString id)
{
    const auto entries = m_entries;
    co_await pauseFor(m_pause);
    // Matches by id alone, so a sample such as "m1" can be removed like an entry made by create().
    entries->removeIf([&](const DictionaryEntry& entry) { return entry.id == id; });
    co_return Result<void, DictionaryProviding::Error>();
}

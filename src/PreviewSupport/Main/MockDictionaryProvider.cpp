#include "PreviewSupport/Main/MockDictionaryProvider.h"

#include "Core/Base/PauseFor.h"

MockDictionaryProvider::MockDictionaryProvider(std::chrono::milliseconds pause) : m_pause(pause)
{
    using Kind = DictionaryEntry::Kind;
    m_entries = {
        {QStringLiteral("m1"), QStringLiteral("кестро"), QStringLiteral("Kestro"), Kind::term, true},
        {QStringLiteral("m2"), QStringLiteral("кубернетис"), QStringLiteral("Kubernetes"), Kind::term, true},
        {QStringLiteral("m3"), QStringLiteral("мой email"), QStringLiteral("anna.petrova@example.com"),
         Kind::snippet, true},
        {QStringLiteral("m4"), QStringLiteral("постгрес"), QStringLiteral("PostgreSQL"), Kind::term, false},
    };
}

QCoro::Task<Result<QList<DictionaryEntry>, DictionaryProviding::Error>> MockDictionaryProvider::list()
{
    co_await pauseFor(m_pause);
    QList<DictionaryEntry> entries = m_entries;
    co_return entries;
}

QCoro::Task<Result<DictionaryEntry, DictionaryProviding::Error>>
MockDictionaryProvider::create(QString heard, QString replacement, DictionaryEntry::Kind kind)
{
    co_await pauseFor(m_pause);
    DictionaryEntry entry{QStringLiteral("m%1").arg(++m_created), heard, replacement, kind, true};
    m_entries.append(entry);
    co_return entry;
}

QCoro::Task<Result<DictionaryEntry, DictionaryProviding::Error>>
MockDictionaryProvider::update(DictionaryEntry entry)
{
    co_await pauseFor(m_pause);
    for (DictionaryEntry& stored : m_entries) {
        if (stored.id == entry.id) {
            stored = entry;
        }
    }
    co_return entry;
}

QCoro::Task<Result<void, DictionaryProviding::Error>> MockDictionaryProvider::remove(QString id)
{
    co_await pauseFor(m_pause);
    m_entries.removeIf([&](const DictionaryEntry& entry) { return entry.id == id; });
    co_return Result<void, DictionaryProviding::Error>();
}

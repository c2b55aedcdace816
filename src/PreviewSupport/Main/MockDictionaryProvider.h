#pragma once

#include "Services/Dictionary/DictionaryProviding.h"

#include <chrono>
#include <memory>

// A dictionary kept in memory for previews and tests: four sample entries ("m1" to "m4", the last
// one switched off). Every call waits the given pause (a quarter of a second by default) and then
// reads and changes the entries in one step. Nothing ever fails: a phrase already in the
// dictionary is accepted again, and an id that matches no entry changes nothing. The entries live
// as long as the last call under way.
class MockDictionaryProvider : public DictionaryProviding
{
public:
    explicit MockDictionaryProvider(std::chrono::milliseconds pause = std::chrono::milliseconds(250));

    static QList<DictionaryEntry> sampleEntries();

    QCoro::Task<Result<QList<DictionaryEntry>, Error>> list() override;
    // Appended at the end, switched on, under a new upper-case UUID.
    QCoro::Task<Result<DictionaryEntry, Error>> create(QString heard, QString replacement,
                                                       DictionaryEntry::Kind kind) override;
    // Replaces the first entry with the same id in place; answers the entry it was given.
    QCoro::Task<Result<DictionaryEntry, Error>> update(DictionaryEntry entry) override;
    QCoro::Task<Result<void, Error>> remove(QString id) override;

private:
    std::chrono::milliseconds m_pause;
    std::shared_ptr<QList<DictionaryEntry>> m_entries;
};

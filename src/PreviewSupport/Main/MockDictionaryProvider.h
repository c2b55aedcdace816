#pragma once

#include "Services/Dictionary/DictionaryProviding.h"

#include <chrono>

// A dictionary kept in memory for previews: four sample entries ("m1" to "m4"), each call
// answered after the given pause (a quarter of a second by default).
class MockDictionaryProvider : public DictionaryProviding
{
public:
    explicit MockDictionaryProvider(std::chrono::milliseconds pause = std::chrono::milliseconds(250));

    QCoro::Task<Result<QList<DictionaryEntry>, Error>> list() override;
    QCoro::Task<Result<DictionaryEntry, Error>> create(QString heard, QString replacement,
                                                       DictionaryEntry::Kind kind) override;
    QCoro::Task<Result<DictionaryEntry, Error>> update(DictionaryEntry entry) override;
    QCoro::Task<Result<void, Error>> remove(QString id) override;

private:
    std::chrono::milliseconds m_pause;
    QList<DictionaryEntry> m_entries;
    int m_created = 4;
};

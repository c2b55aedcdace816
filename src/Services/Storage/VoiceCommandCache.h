#pragma once

#include "Models/Commands/CachedVoiceCommand.h"
#include "Models/Commands/CommandRecord.h"

#include <QList>

class LocalStore;

// The voice command table of the local cache: the last command list the application saw.
class VoiceCommandCache
{
public:
    explicit VoiceCommandCache(LocalStore& store) : m_store(store) {}

    // Every stored row, in no particular order; empty when the table cannot be read.
    QList<CachedVoiceCommand> all() const;

    // Makes the table hold exactly one row per id of the list, with that record's values. Rows
    // keep their identity when their id stays; of two records with one id the later one wins.
    void replaceCachedCommands(const QList<CommandRecord>& records);

private:
    LocalStore& m_store;
};

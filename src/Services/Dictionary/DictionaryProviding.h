#pragma once

#include "Core/Base/Result.h"
#include "Services/Dictionary/DictionaryEntry.h"
#include "Services/Dictionary/DictionaryError.h"
#include "Services/Network/RestError.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <variant>

// The backend of the personal dictionary, as the dictionary store sees it: the REST client in the
// application, an in-memory provider in previews. A failure is either one of the two refusals
// the store words itself or any other failure of the exchange.
class DictionaryProviding
{
public:
    using Error = std::variant<DictionaryError, RestError>;

    virtual ~DictionaryProviding() = default;

    virtual QCoro::Task<Result<QList<DictionaryEntry>, Error>> list() = 0;
    virtual QCoro::Task<Result<DictionaryEntry, Error>> create(QString heard, QString replacement,
                                                               DictionaryEntry::Kind kind) = 0;
    virtual QCoro::Task<Result<DictionaryEntry, Error>> update(DictionaryEntry entry) = 0;
    // Returns once the server has accepted the deletion.
    virtual QCoro::Task<Result<void, Error>> remove(QString id) = 0;
};

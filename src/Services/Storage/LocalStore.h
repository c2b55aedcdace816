#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlQuery;

// The local cache "cache.sqlite": one table per cached record type, each with a unique key, so
// writing a row whose key is stored updates that row in place.
//
// A file that cannot be opened as a database (unreadable, not SQLite, a folder that cannot be
// made) is left where it is and the store runs in memory for the rest of the process: the cache
// only spares a wait for the server, so losing it never stops the application. Every statement
// binds its values; failures are logged and otherwise absorbed by the callers. The file is opened,
// and its tables made, at the first use (the first statement, transaction or question), so a start
// that reads no cache (the sign-in screen) never waits for SQLite. Main thread only.
class LocalStore
{
public:
    static constexpr auto kFileName = "cache.sqlite";

    explicit LocalStore(const QString& filePath = standardFilePath());
    ~LocalStore();

    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    static QString standardFilePath();

    bool isInMemory() const;
    QSqlDatabase database() const;

    // Runs an already prepared and bound query; logs and returns false when it fails.
    bool exec(QSqlQuery& query) const;
    QSqlQuery prepare(const QString& statement) const;

    // Runs work inside one transaction: committed when work returns true, rolled back otherwise.
    bool transaction(const std::function<bool()>& work);

    // Bind values that are never NULL, so a null QString or QByteArray is stored as empty.
    static QVariant text(const QString& value);
    static QVariant blob(const QByteArray& value);

private:
    void openOnFirstUse() const;
    bool open(const QString& databaseName) const;
    bool createSchema() const;
    bool runTransaction(const std::function<bool()>& work) const;
    void close() const;

    QString m_connectionName;
    QString m_filePath;
    mutable bool m_opened = false;
    mutable bool m_inMemory = false;
};

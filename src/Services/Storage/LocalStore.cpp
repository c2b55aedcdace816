/*
 * Runs the cache over one named Qt SQL connection that is opened on demand. Entry points that need
 * the database pass through openOnFirstUse(), which tries the file and then falls back to memory.
 * Statements get the connection from database(); transactions look it up by name in
 * runTransaction(), which expects it to be open. Failures come back as false and are logged here.
 */
#include "Services/Storage/LocalStore.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>

#include <sys/stat.h>

KESTRO_LOGGING_CATEGORY(lcLocalStore, "LocalStore")

namespace {

// These statements run at every opening. IF NOT EXISTS leaves a table that is already in the file
// as it is, so a column added here does not reach it. The UNIQUE keys are what an ON CONFLICT
// clause on that column needs.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS CachedUsageDailyPoint ("
    " day TEXT NOT NULL UNIQUE, wordsUsed INTEGER NOT NULL, sessionsCount INTEGER NOT NULL,"
    " durationSeconds INTEGER NOT NULL, activityLevel INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS CompleteUsageMonth (month TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS CachedUsageSnapshot ("
    " id TEXT NOT NULL UNIQUE, wordsUsed INTEGER NOT NULL, wordsLimit INTEGER NOT NULL,"
    " daysUntilReset INTEGER)",
    "CREATE TABLE IF NOT EXISTS CachedVoiceCommand ("
    " id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, displayName TEXT NOT NULL,"
    " commandDescription TEXT NOT NULL, isActive INTEGER NOT NULL, sortOrder INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS CachedIntegration ("
    " name TEXT NOT NULL UNIQUE, displayName TEXT NOT NULL, integrationDescription TEXT NOT NULL,"
    " integrationType TEXT NOT NULL, fixedActionType TEXT NOT NULL, isEnabled INTEGER NOT NULL,"
    " configData BLOB NOT NULL, configSchemaData BLOB NOT NULL)",
};

const QString kMemoryDatabase = QStringLiteral(":memory:");

// Only a plain file, or none yet, is opened as the cache: SQLite's first read of a pipe would
// wait for ever, and a link may lead to a device or to another program's file.
bool isPlainFileOrMissing(const QString& path)
{
    struct stat info = {};
    // lstat() looks at the link itself, so a symbolic link is not a regular file and is refused.
    // ENOENT passes because SQLite creates the file; any other error, such as a denied folder,
    // does not.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return errno == ENOENT;
    }
    return S_ISREG(info.st_mode);
}

} // namespace

// Qt keeps connections in one registry for the process, keyed by name, so the random part keeps
// two stores from replacing each other's connection.
LocalStore::LocalStore(const QString& filePath)
    : m_connectionName(QStringLiteral("kestro-local-store-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_filePath(filePath)
{}

void LocalStore::openOnFirstUse() const
{
    if (m_opened) {
        return;
    }
    // Set before the work starts because createSchema() comes back here through prepare() and
    // database(); with the flag still false that would recurse without end. It also means that
    // opening is tried once per store.
    m_opened = true;
    const bool folderReady = AppPaths::ensureFolder(QFileInfo(m_filePath).absolutePath());
    // The order matters: the folder must exist and the path be checked before SQLite touches it,
    // and createSchema() is the step that proves the file is a database.
    if (folderReady && isPlainFileOrMissing(m_filePath) && open(m_filePath) && createSchema()) {
        return;
    }
    qCWarning(lcLocalStore) << "LocalStore: cannot open" << m_filePath << "- keeping the cache in memory";
    // The in-memory database takes the same connection name, so the failed file connection has to
    // be gone first. If open() was never reached, close() finds nothing and returns.
    close();
    m_inMemory = true;
    if (!open(kMemoryDatabase) || !createSchema()) {
        qCCritical(lcLocalStore) << "LocalStore: the in-memory cache cannot be created either";
    }
}

LocalStore::~LocalStore()
{
    close();
}

QString LocalStore::standardFilePath()
{
    return AppPaths::applicationSupportKestro() + QLatin1Char('/') + QLatin1String(kFileName);
}

bool LocalStore::isInMemory() const
{
    openOnFirstUse();
    return m_inMemory;
}

QSqlDatabase LocalStore::database() const
{
    openOnFirstUse();
    // The false argument keeps Qt from opening a closed connection by itself; opening is left to
    // open().
    return QSqlDatabase::database(m_connectionName, false);
}

bool LocalStore::open(const QString& databaseName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(databaseName);
    if (!db.open()) {
        qCWarning(lcLocalStore) << "LocalStore: open failed:" << db.lastError().text();
        return false;
    }
    return true;
}

bool LocalStore::createSchema() const
{
    // SQLite opens any file lazily; the first statement is where a file that is no database
    // shows up.
    return runTransaction([this] {
        for (const char* statement : kSchema) {
            QSqlQuery query = prepare(QLatin1String(statement));
            if (!exec(query)) {
                return false;
            }
        }
        return true;
    });
}

void LocalStore::close() const
{
    if (!QSqlDatabase::contains(m_connectionName)) {
        return;
    }
    {
        // This handle lives in an inner block because removeDatabase() expects no QSqlDatabase
        // copy of the connection to remain, and Qt warns if one does.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlQuery LocalStore::prepare(const QString& statement) const
{
    QSqlQuery query(database());
    if (!query.prepare(statement)) {
        // A failed preparation is only logged; the query is returned all the same.
        qCWarning(lcLocalStore) << "LocalStore: cannot prepare a statement:" << query.lastError().text();
    }
    return query;
}

bool LocalStore::exec(QSqlQuery& query) const
{
    if (query.exec()) {
        return true;
    }
    qCWarning(lcLocalStore) << "LocalStore: statement failed:" << query.lastError().text();
    return false;
}

bool LocalStore::transaction(const std::function<bool()>& work)
{
    // runTransaction() does not open the store, since createSchema() calls it in the middle of
    // opening, so the public way in does it first.
    openOnFirstUse();
    return runTransaction(work);
}

bool LocalStore::runTransaction(const std::function<bool()>& work) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // SQLite does not nest transactions: work that called transaction() again would get false
    // here.
    if (!db.transaction()) {
        qCWarning(lcLocalStore) << "LocalStore: cannot begin a transaction:" << db.lastError().text();
        return false;
    }
    // commit() is reached only when work returned true; a failed commit is rolled back like failed
    // work.
    if (work() && db.commit()) {
        return true;
    }
    db.rollback();
    return false;
}

QVariant LocalStore::text(const QString& value)
{
    // Qt binds a null QString as SQL NULL, which a NOT NULL column refuses.
    // QString(QLatin1String("")) is empty but not null, so it is stored as ''.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

QVariant LocalStore::blob(const QByteArray& value)
{
    // As with text(), QByteArray("") is empty but not null, while a default-constructed one would
    // be bound as NULL.
    return value.isNull() ? QVariant(QByteArray("")) : QVariant(value);
}

#pragma once

#include "Core/Base/Generation.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Integrations/IntegrationRow.h"
#include "Services/Integrations/IntegrationsAPIClient.h"
#include "Services/Storage/IntegrationCache.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class LocalStore;

// The integrations page's state: one row per integration the server's catalogue offers as
// active, joined by name with the user's own state of it (on or off, its settings), sorted by
// display name. Rows show at once from the local cache, are refreshed from the server when the
// page is shown (at most once in 30 s after a successful load), and are reloaded after every
// switch and every settings save; the cache is rewritten after every successful load and only
// then. Failures end as one Russian sentence in errorMessage, never as an exception.
//
// Loads do not queue, but only the most recently started one publishes: an older load that
// ends later drops its answer, so a reload after a switch is never overwritten by a load that
// began before the switch. isLoading follows that newest load.
//
// Main thread only. The client, the token source and the store are the caller's; the store
// must outlive the view model. Settings values are never logged.
class IntegrationsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QList<IntegrationRow> rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kRefreshIntervalMs = 30000;

    IntegrationsViewModel(IntegrationsAPIClient client, AccessTokenProvider getToken, LocalStore& store,
                          QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    QList<IntegrationRow> rows() const { return m_rows; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }

    // Loads unless the last successful load is less than 30 s old.
    QCoro::Task<> loadIfNeeded();
    QCoro::Task<> load();
    // Switches one integration on or off on the server, then reloads; the row changes only
    // through that reload.
    QCoro::Task<> setEnabled(bool enabled, QString name);
    // Saves an integration's complete settings on the server, then reloads. Rows read from the
    // cache lack secret values: a secret the submission lacks keeps the server's value (asked for
    // first when no load has brought it yet).
    QCoro::Task<> updateConfig(QString name, QJsonObject config);

    // The active catalogue entries in display-name order (localized, case-insensitive), each
    // with the user's state of the same name, or off with empty settings without one.
    static QList<IntegrationRow> join(const QList<IntegrationCatalogRecord>& catalog,
                                      const QList<UserIntegrationRecord>& mine);
    static void sortByDisplayName(QList<IntegrationRow>& rows);

    // For tests: where "now" comes from.
    void setClock(Clock clock) { m_now = std::move(clock); }

signals:
    void isLoadingChanged(bool isLoading);
    void rowsChanged(const QList<IntegrationRow>& rows);
    void errorMessageChanged(const std::optional<QString>& errorMessage);

private:
    void setIsLoading(bool isLoading);
    void setRows(const QList<IntegrationRow>& rows);
    void setErrorMessage(const std::optional<QString>& message);
    QCoro::Task<std::optional<QString>> token();
    QJsonObject schemaOf(const QString& name) const;
    void rememberServerConfigs(const QList<UserIntegrationRecord>& mine);
    QCoro::Task<std::optional<QString>> fetchServerConfigs(QString token);

    IntegrationsAPIClient m_client;
    AccessTokenProvider m_getToken;
    IntegrationCache m_cache;
    Clock m_now = [] { return QDateTime::currentDateTimeUtc(); };
    Generation m_loads;
    std::optional<QDateTime> m_lastLoadedAt;
    // The user's settings as the server last sent them, secrets included; never cached.
    std::optional<QHash<QString, QJsonObject>> m_serverConfigs;

    bool m_isLoading = false;
    QList<IntegrationRow> m_rows;
    std::optional<QString> m_errorMessage;
};

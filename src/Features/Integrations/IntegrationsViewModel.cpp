#include "Features/Integrations/IntegrationsViewModel.h"

#include "Core/Base/AssignAndEmit.h"
#include "Models/Integrations/IntegrationConfigSecrets.h"

#include <QCollator>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

const char* const kNoToken = QT_TRANSLATE_NOOP("IntegrationsViewModel", "Нет токена авторизации");
const char* const kLoadFailed = QT_TRANSLATE_NOOP("IntegrationsViewModel", "Ошибка загрузки: ");
const char* const kUpdateFailed =
    QT_TRANSLATE_NOOP("IntegrationsViewModel", "Ошибка обновления интеграции: ");
const char* const kSaveFailed = QT_TRANSLATE_NOOP("IntegrationsViewModel", "Ошибка сохранения настроек: ");

} // namespace

IntegrationsViewModel::IntegrationsViewModel(IntegrationsAPIClient client, AccessTokenProvider getToken,
                                             LocalStore& store, QObject* parent)
    : QObject(parent), m_client(std::move(client)), m_getToken(std::move(getToken)), m_cache(store)
{
    QList<IntegrationRow> cached;
    for (const CachedIntegration& record : m_cache.all()) {
        cached.append(record.asRow());
    }
    sortByDisplayName(cached);
    m_rows = cached;
}

void IntegrationsViewModel::setIsLoading(bool isLoading)
{
    assignAndEmit(this, m_isLoading, isLoading, &IntegrationsViewModel::isLoadingChanged);
}

void IntegrationsViewModel::setRows(const QList<IntegrationRow>& rows)
{
    assignAndEmit(this, m_rows, rows, &IntegrationsViewModel::rowsChanged);
}

void IntegrationsViewModel::setErrorMessage(const std::optional<QString>& message)
{
    assignAndEmit(this, m_errorMessage, message, &IntegrationsViewModel::errorMessageChanged);
}

void IntegrationsViewModel::sortByDisplayName(QList<IntegrationRow>& rows)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const IntegrationRow& lhs, const IntegrationRow& rhs) {
                         return collator.compare(lhs.displayName, rhs.displayName) < 0;
                     });
}

QList<IntegrationRow> IntegrationsViewModel::join(const QList<IntegrationCatalogRecord>& catalog,
                                                  const QList<UserIntegrationRecord>& mine)
{
    // A name the server sends twice counts once, as first sent.
    QHash<QString, const UserIntegrationRecord*> byName;
    for (const UserIntegrationRecord& record : mine) {
        if (!byName.contains(record.name)) {
            byName.insert(record.name, &record);
        }
    }
    QList<IntegrationRow> rows;
    QSet<QString> seen;
    for (const IntegrationCatalogRecord& entry : catalog) {
        if (!entry.is_active || seen.contains(entry.name)) {
            continue;
        }
        seen.insert(entry.name);
        const UserIntegrationRecord* user = byName.value(entry.name);
        rows.append(IntegrationRow{entry.name, entry.display_name, entry.description, entry.integration_type,
                                   entry.fixed_action_type, user && user->is_enabled,
                                   user ? user->config : QJsonObject(), entry.config_schema});
    }
    sortByDisplayName(rows);
    return rows;
}

QCoro::Task<std::optional<QString>> IntegrationsViewModel::token()
{
    const std::optional<QString> token = co_await m_getToken();
    if (!token || token->isEmpty()) {
        co_return std::nullopt;
    }
    co_return token;
}

QCoro::Task<> IntegrationsViewModel::loadIfNeeded()
{
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(m_now()) < kRefreshIntervalMs) {
        co_return;
    }
    co_await load();
}

QCoro::Task<> IntegrationsViewModel::load()
{
    QPointer self(this);
    const Generation::Ticket ticket = m_loads.next();
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    const std::optional<QString> token = co_await this->token();
    if (!self || !m_loads.isCurrent(ticket)) {
        co_return;
    }
    if (!token) {
        setErrorMessage(tr(kNoToken));
        setIsLoading(false);
        co_return;
    }
    // Both lists are asked for at once; the catalogue is looked at first.
    auto catalogRequest = m_client.catalog(*token);
    auto listRequest = m_client.list(*token);
    const auto catalog = co_await std::move(catalogRequest);
    const auto mine = co_await std::move(listRequest);
    if (!self || !m_loads.isCurrent(ticket)) {
        co_return;
    }
    if (!catalog || !mine) {
        const IntegrationsAPIError& error = !catalog ? catalog.error() : mine.error();
        setErrorMessage(tr(kLoadFailed) + error.text());
        setIsLoading(false);
        co_return;
    }
    const QList<IntegrationRow> rows = join(*catalog, *mine);
    rememberServerConfigs(*mine);
    setRows(rows);
    m_lastLoadedAt = m_now();
    m_cache.replaceCachedIntegrations(rows);
    setIsLoading(false);
}

QCoro::Task<> IntegrationsViewModel::setEnabled(bool enabled, QString name)
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self) {
        co_return;
    }
    if (!token) {
        setErrorMessage(tr(kNoToken));
        co_return;
    }
    auto request = enabled ? m_client.enable(name, *token) : m_client.disable(name, *token);
    const auto changed = co_await std::move(request);
    if (!self) {
        co_return;
    }
    if (!changed) {
        setErrorMessage(tr(kUpdateFailed) + changed.error().text());
        co_return;
    }
    co_await load();
}

QCoro::Task<> IntegrationsViewModel::updateConfig(QString name, QJsonObject config)
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self) {
        co_return;
    }
    if (!token) {
        setErrorMessage(tr(kNoToken));
        co_return;
    }
    const QJsonObject schema = schemaOf(name);
    if (!IntegrationConfigSecrets::keys(schema).isEmpty() && !m_serverConfigs) {
        const std::optional<QString> failure = co_await fetchServerConfigs(*token);
        if (!self) {
            co_return;
        }
        if (failure) {
            setErrorMessage(kSaveFailed + *failure);
            co_return;
        }
    }
    const QJsonObject stored = m_serverConfigs ? m_serverConfigs->value(name) : QJsonObject();
    const QJsonObject complete = IntegrationConfigSecrets::keepingStored(config, stored, schema);
    auto request = m_client.updateConfig(name, complete, *token);
    const auto saved = co_await std::move(request);
    if (!self) {
        co_return;
    }
    if (!saved) {
        setErrorMessage(tr(kSaveFailed) + saved.error().text());
        co_return;
    }
    co_await load();
}

QJsonObject IntegrationsViewModel::schemaOf(const QString& name) const
{
    for (const IntegrationRow& row : m_rows) {
        if (row.name == name) {
            return row.configSchema;
        }
    }
    return {};
}

void IntegrationsViewModel::rememberServerConfigs(const QList<UserIntegrationRecord>& mine)
{
    QHash<QString, QJsonObject> configs;
    for (const UserIntegrationRecord& record : mine) {
        if (!configs.contains(record.name)) {
            configs.insert(record.name, record.config);
        }
    }
    m_serverConfigs = configs;
}

// The failure's text, or nothing once the server's settings are known.
QCoro::Task<std::optional<QString>> IntegrationsViewModel::fetchServerConfigs(QString token)
{
    QPointer self(this);
    const auto mine = co_await m_client.list(token);
    if (!mine) {
        co_return mine.error().text();
    }
    if (self) {
        rememberServerConfigs(*mine);
    }
    co_return std::nullopt;
}

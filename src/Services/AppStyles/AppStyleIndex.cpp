#include "Services/AppStyles/AppStyleIndex.h"

#include "Services/AppStyles/AppStylesAPIClient.h"

#include <QPointer>

namespace {

bool isActive(const AppStyleGroup& group)
{
    return !group.isRest && group.isEnabled && !group.prompt.trimmed().isEmpty();
}

} // namespace

AppStyleIndex::AppStyleIndex(RestClient rest, Clock now, QObject* parent)
    : QObject(parent), m_rest(std::move(rest)), m_now(std::move(now))
{}

void AppStyleIndex::update(const QList<AppStyleGroup>& groups)
{
    QSet<QString> bundleIDs;
    for (const AppStyleGroup& group : groups) {
        if (!isActive(group)) {
            continue;
        }
        for (const AppRef& app : group.apps) {
            bundleIDs.insert(app.bundleID);
        }
    }
    m_styledBundleIDs = bundleIDs;
    m_lastRefresh = m_now();
    emit styledBundleIDsChanged(m_styledBundleIDs);
}

void AppStyleIndex::refreshIfStale(AccessTokenProvider getToken, int maxAgeSeconds)
{
    const QDateTime now = m_now();
    if (m_lastRefresh && m_lastRefresh->msecsTo(now) < qint64(maxAgeSeconds) * 1000) {
        return;
    }
    m_lastRefresh = now;
    fetch(std::move(getToken));
}

QCoro::Task<> AppStyleIndex::fetch(AccessTokenProvider getToken)
{
    QPointer self(this);
    AppStylesAPIClient client(m_rest, std::move(getToken));
    const auto groups = co_await client.list();
    if (!self) {
        co_return;
    }
    if (groups) {
        update(*groups);
    }
    emit refreshFinished(groups.has_value());
}

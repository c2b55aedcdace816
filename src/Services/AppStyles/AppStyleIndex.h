#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/AppStyles/AppStyleGroup.h"
#include "Services/Network/RestClient.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// Which applications have an active per-application style, answered without asking the server:
// the overlay asks it for every newly focused application. Rebuilt from the styles store's groups
// on every change of them, and refreshed from the server at most once per maxAge when the main
// window's services are attached. Main thread only.
class AppStyleIndex : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QSet<QString> styledBundleIDs READ styledBundleIDs NOTIFY styledBundleIDsChanged)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kDefaultMaxAgeSeconds = 300;

    explicit AppStyleIndex(RestClient rest, Clock now = &QDateTime::currentDateTimeUtc,
                           QObject* parent = nullptr);

    QSet<QString> styledBundleIDs() const { return m_styledBundleIDs; }
    std::optional<QDateTime> lastRefresh() const { return m_lastRefresh; }

    // Keeps the groups that are not the catch-all group, are enabled and have a prompt that is not
    // blank; their applications make the new set. Stamps the time.
    void update(const QList<AppStyleGroup>& groups);

    // Exact, case-sensitive.
    bool showsBadge(const QString& bundleID) const { return m_styledBundleIDs.contains(bundleID); }

    // Returns at once. Unless the last rebuild or attempt is younger than maxAgeSeconds (a clock
    // set back counts as young), stamps the time and starts one fetch of the groups; a failed
    // fetch leaves the set as it was and is retried only when asked again after maxAgeSeconds.
    void refreshIfStale(AccessTokenProvider getToken, int maxAgeSeconds = kDefaultMaxAgeSeconds);

signals:
    void styledBundleIDsChanged(const QSet<QString>& styledBundleIDs);
    // A fetch started by refreshIfStale has ended, with the new set or without a change.
    void refreshFinished(bool succeeded);

private:
    QCoro::Task<> fetch(AccessTokenProvider getToken);

    RestClient m_rest;
    Clock m_now;
    QSet<QString> m_styledBundleIDs;
    std::optional<QDateTime> m_lastRefresh;
};

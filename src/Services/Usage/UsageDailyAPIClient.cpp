#include "Services/Usage/UsageDailyAPIClient.h"

#include "Models/API/APIResponse.h"
#include "Services/Usage/UsageRequest.h"

#include <QUrl>
#include <QUrlQuery>

UsageDailyAPIClient::UsageDailyAPIClient(RestClient rest)
    : m_rest(std::move(rest)), m_base(m_rest.collectionAddress(QLatin1String(kPath)))
{}

QCoro::Task<Result<QList<UsageDailyPoint>, UsageDailyAPIError>>
UsageDailyAPIClient::daily(QString month, QString token) const
{
    QUrl url(m_base);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("month"), month);
    url.setQuery(query);
    // Nothing of this object is used after the request is sent, so the client may go away while
    // the request runs.
    co_return co_await UsageRequest::getPayload<QList<UsageDailyPoint>>(
        m_rest, url.toString(QUrl::FullyEncoded), token, [](const QJsonValue& value) {
            return decodeJsonList<UsageDailyPoint>(value, &UsageDailyPoint::decode);
        });
}

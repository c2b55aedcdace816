#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// One HTTP request of the account service and its answer, with the transfer time limit every
// account request uses. Error statuses are answers like any other; only a request that got no
// HTTP answer at all (no network, time-out, TLS refused, manager gone) counts as a transport
// failure.
class HttpExchange
{
public:
    static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(60);

    struct Answer
    {
        std::optional<int> status; // nothing when no HTTP answer arrived
        QByteArray body;
        QString transportError; // the reason when status is nothing

        bool isSuccess() const { return status && *status >= 200 && *status <= 299; }
    };

    static QCoro::Task<Answer> send(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                                    QByteArray body);
};

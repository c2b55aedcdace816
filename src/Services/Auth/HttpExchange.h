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
// failure. An answer is read only up to its bound (the account service's answers are small
// records); a longer one is cut off and fails as a transport failure marked tooLarge.
class HttpExchange
{
public:
    static constexpr std::chrono::milliseconds kTimeout = std::chrono::seconds(60);

    struct Answer
    {
        std::optional<int> status; // nothing when no HTTP answer arrived
        QByteArray body;
        QString transportError; // the reason when status is nothing
        bool tooLarge = false;  // the answer grew past the bound and was cut off (status is nothing)

        bool isSuccess() const { return status && *status >= 200 && *status <= 299; }
    };

    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    static QCoro::Task<Answer> send(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                                    QByteArray body, qint64 maxAnswerBytes = kMaxAnswerBytes);
};

#pragma once

#include "Models/Usage/UsageSession.h"
#include "Models/Usage/UsageSummary.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The signed-in account's usage figures as the screens see them.
class UsageProviding : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~UsageProviding() override;

    virtual std::optional<UsageSummary> usage() const = 0;
    virtual QList<UsageSession> sessions() const = 0;
    virtual bool isLoading() const = 0;
    virtual std::optional<QString> loadError() const = 0;

    // Loads the summary and the latest sessions with the given access token; never fails: the
    // outcome shows in the properties above.
    virtual QCoro::Task<> load(QString token) = 0;

Q_SIGNALS:
    void usageChanged(const std::optional<UsageSummary>& usage);
    void sessionsChanged(const QList<UsageSession>& sessions);
    void isLoadingChanged(bool isLoading);
    void loadErrorChanged(const std::optional<QString>& loadError);
};

#pragma once

#include "Services/AppStyles/AppStylesProviding.h"

#include <chrono>

// Style groups kept in memory for previews: a few sample groups, each call answered after the
// given pause (a quarter of a second by default, as a server would take).
class MockAppStylesProvider : public AppStylesProviding
{
public:
    explicit MockAppStylesProvider(std::chrono::milliseconds pause = std::chrono::milliseconds(250));

    QCoro::Task<Result<QList<AppStyleGroup>, RestError>> list() override;
    QCoro::Task<Result<AppStyleGroup, RestError>> create(QString name) override;
    QCoro::Task<Result<AppStyleGroup, RestError>> update(AppStyleGroup group) override;
    QCoro::Task<Result<void, RestError>> remove(QString id) override;

private:
    std::chrono::milliseconds m_pause;
    QList<AppStyleGroup> m_groups;
};

#pragma once

#include "Services/AppStyles/AppStylesProviding.h"

#include <chrono>
#include <memory>

// Style groups kept in memory for previews and tests: "code", "chat", "mail" and the catch-all
// "rest", in that order. Every call waits the given pause (a quarter of a second by default, as
// the service would take) and then reads and changes the groups in one step, so calls that
// overlap apply in the order their pauses end. Nothing ever fails: an id that matches no group
// changes nothing, and the catch-all group is never deleted. The groups live as long as the
// last call under way, so a call whose provider goes while it waits still ends cleanly.
class MockAppStylesProvider : public AppStylesProviding
{
public:
    explicit MockAppStylesProvider(std::chrono::milliseconds pause = std::chrono::milliseconds(250));

    static QList<AppStyleGroup> sampleGroups();

    QCoro::Task<Result<QList<AppStyleGroup>, RestError>> list() override;
    // Inserted just above the first catch-all group (at the end without one), enabled, with no
    // applications and an empty prompt; the name is taken as it is.
    QCoro::Task<Result<AppStyleGroup, RestError>> create(QString name) override;
    // Replaces the first group with the same id in place; answers the group it was given.
    QCoro::Task<Result<AppStyleGroup, RestError>> update(AppStyleGroup group) override;
    QCoro::Task<Result<void, RestError>> remove(QString id) override;

private:
    std::chrono::milliseconds m_pause;
    std::shared_ptr<QList<AppStyleGroup>> m_groups;
};

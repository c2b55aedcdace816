/*
 * Decides when to ask for the package's versions, turns the answer into an outcome and keeps the
 * check date and preferences in the user defaults. An hourly timer and one queued call lead to
 * checkIfDue(), which goes on to checkForUpdates() when the stored date is missing or at least a
 * day old. Calling checkForUpdates() directly skips both the preference and the interval.
 * m_checking stays set across the awaited query, so checks do not overlap.
 */
#include "Services/Update/UpdateChecker.h"

#include "Core/Base/LogCategory.h"
#include "Platform/UserDefaults.h"
#include "Services/Update/PackageVersionQuery.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcUpdates, "Updates")

namespace {

constexpr auto kCheckInterval = std::chrono::hours(24);
// How often the schedule looks whether a day has passed; the computer may have slept meanwhile.
constexpr auto kScheduleTick = std::chrono::hours(1);

} // namespace

UpdateChecker::UpdateChecker(UserDefaults& defaults, PackageVersionQuery& query, bool startingUpdater,
                             QObject* parent)
    : QObject(parent), m_defaults(defaults), m_query(query)
{
    m_schedule.setInterval(kScheduleTick);
    connect(&m_schedule, &QTimer::timeout, this, &UpdateChecker::checkIfDue);
    if (startingUpdater) {
        startSchedule();
    }
}

void UpdateChecker::startSchedule()
{
    // Starting an active timer again would restart its hour, and another first check would be
    // queued.
    if (m_schedule.isActive()) {
        return;
    }
    m_schedule.start();
    // Queued, so that the check runs from the event loop and not inside the constructor, which may
    // be the caller.
    QMetaObject::invokeMethod(this, &UpdateChecker::checkIfDue, Qt::QueuedConnection);
}

QString UpdateChecker::updateSourceText()
{
    return tr("Kestro обновляется через менеджер пакетов системы.");
}

QCoro::Task<UpdateChecker::CheckResult> UpdateChecker::checkForUpdates()
{
    // A call made during a running check gets the default result, whose outcome is Failed, and
    // emits nothing.
    if (m_checking) {
        co_return CheckResult{};
    }
    // The checker may be destroyed during the await, so the guard is tested before any member is
    // touched again.
    QPointer self(this);
    m_checking = true;
    const auto answer = co_await m_query.query();
    if (!self) {
        co_return CheckResult{};
    }
    m_checking = false;
    if (!answer) {
        qCWarning(lcUpdates) << "Update check failed:" << answer.error();
        const CheckResult failed{};
        Q_EMIT checkFinished(failed);
        co_return failed;
    }
    // Only an answered query moves the date. After a failure an overdue check stays due, and the
    // next hourly tick tries again.
    m_defaults.setValue(QLatin1String(kLastCheckDateKey),
                        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    const CheckResult result = resultFor(*answer);
    qCInfo(lcUpdates) << "Update check: installed" << answer->installed << "available" << answer->candidate;
    Q_EMIT changed();
    Q_EMIT checkFinished(result);
    co_return result;
}

UpdateChecker::CheckResult UpdateChecker::resultFor(const PackageVersions& versions)
{
    if (versions.installed.isEmpty()) {
        return {Outcome::NotFromPackageManager, versions};
    }
    // An empty candidate counts as up to date. The versions are compared as text: 1.2-1 installed
    // with candidate 1.2-2 is an update.
    if (!versions.candidate.isEmpty() && versions.candidate != versions.installed) {
        return {Outcome::UpdateAvailable, versions};
    }
    return {Outcome::UpToDate, versions};
}

std::optional<QDateTime> UpdateChecker::lastCheckDate() const
{
    const auto text = m_defaults.stringValue(QLatin1String(kLastCheckDateKey));
    if (!text) {
        return std::nullopt;
    }
    // Stored text that does not parse counts as no date, which makes a check due.
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

bool UpdateChecker::installsAutomatically() const
{
    return m_defaults.boolValue(QLatin1String(kAutomaticallyDownloadKey), false);
}

void UpdateChecker::setInstallsAutomatically(bool enabled)
{
    if (enabled) {
        m_defaults.setValue(QLatin1String(kAutomaticallyCheckKey), true);
    }
    m_defaults.setValue(QLatin1String(kAutomaticallyDownloadKey), enabled);
    Q_EMIT changed();
}

bool UpdateChecker::checksAutomatically() const
{
    return m_defaults.boolValue(QLatin1String(kAutomaticallyCheckKey), true);
}

void UpdateChecker::setChecksAutomatically(bool enabled)
{
    m_defaults.setValue(QLatin1String(kAutomaticallyCheckKey), enabled);
    Q_EMIT changed();
}

void UpdateChecker::checkIfDue()
{
    if (!checksAutomatically() || m_checking) {
        return;
    }
    const auto last = lastCheckDate();
    // The limit is 86,400 seconds: after 86,399 the check waits for a later tick, after 86,400 it
    // runs.
    if (last &&
        last->secsTo(QDateTime::currentDateTimeUtc()) < std::chrono::seconds(kCheckInterval).count()) {
        return;
    }
    // The returned task can be dropped because a QCoro task starts at once and runs on without it;
    // the result arrives through the signals.
    checkForUpdates();
}

#pragma once

#include "Services/Update/PackageVersions.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <optional>

class PackageVersionQuery;
class UserDefaults;

// Update checks for an application that the system's package manager installs and updates: a check
// asks the package manager whether its sources offer a newer version than the installed one. The
// application never downloads or installs anything itself, so canInstallAutomatically() is false
// and the automatic-install preference only records the user's wish.
//
// Settings (UserDefaults): "updates/lastCheckDate" (ISO 8601, UTC), "updates/automaticallyCheck"
// (default true) and "updates/automaticallyDownload" (default false). changed() is emitted whenever
// the last check date or the preferences change.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    enum class Outcome
    {
        UpToDate,
        UpdateAvailable,
        // The package manager did not install this copy (a build from source, for example).
        NotFromPackageManager,
        Failed,
    };

    struct CheckResult
    {
        Outcome outcome = Outcome::Failed;
        PackageVersions versions;
    };

    static constexpr auto kLastCheckDateKey = "updates/lastCheckDate";
    static constexpr auto kAutomaticallyCheckKey = "updates/automaticallyCheck";
    static constexpr auto kAutomaticallyDownloadKey = "updates/automaticallyDownload";

    // With startingUpdater the checker checks by itself once a day while automatic checks are on
    // (the first time at once, if due), as if startSchedule() were called.
    UpdateChecker(UserDefaults& defaults, PackageVersionQuery& query, bool startingUpdater = true,
                  QObject* parent = nullptr);

    // Starts the daily checks, the first one at once if due: the application makes its checker
    // without them and starts them once its first window is on screen, so the package manager's
    // query never competes with the start. Later calls do nothing.
    void startSchedule();

    // Runs one check now, unless one is running already. The result is also emitted.
    QCoro::Task<CheckResult> checkForUpdates();
    bool isChecking() const { return m_checking; }

    std::optional<QDateTime> lastCheckDate() const;
    bool canInstallAutomatically() const { return false; }
    bool installsAutomatically() const;
    // Turning it on turns automatic checks on as well; turning it off leaves them as they are.
    void setInstallsAutomatically(bool enabled);
    bool checksAutomatically() const;
    void setChecksAutomatically(bool enabled);

    // The sentence the settings show about where updates come from.
    static QString updateSourceText();

Q_SIGNALS:
    void changed();
    void checkFinished(const UpdateChecker::CheckResult& result);

private:
    void checkIfDue();
    static CheckResult resultFor(const PackageVersions& versions);

    UserDefaults& m_defaults;
    PackageVersionQuery& m_query;
    QTimer m_schedule;
    bool m_checking = false;
};

#pragma once

#include "Services/Update/PackageVersionQuery.h"

class ChildProcessLauncher;

// Runs "apt-cache policy <package>" (no shell, fixed arguments) and reads the Installed and
// Candidate lines. apt-cache reads the local package lists; refreshing them is the system's job.
// The query runs from the thread that calls query() (the main thread), through its event loop.
class AptPackageVersionQuery : public PackageVersionQuery
{
public:
    static constexpr auto kPackageName = "kestro";

    // program: the apt-cache executable; empty looks it up in $PATH.
    explicit AptPackageVersionQuery(ChildProcessLauncher& processes, QString program = {},
                                    QString packageName = QLatin1String(kPackageName));

    QCoro::Task<Result<PackageVersions, QString>> query() override;

    static PackageVersions parsePolicy(const QString& output);

private:
    ChildProcessLauncher& m_processes;
    QString m_program;
    QString m_packageName;
};

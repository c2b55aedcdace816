#pragma once

#include "Services/Update/PackageVersionQuery.h"

// Runs "apt-cache policy <package>" (no shell, fixed arguments) and reads the Installed and
// Candidate lines. apt-cache reads the local package lists; refreshing them is the system's job.
class AptPackageVersionQuery : public PackageVersionQuery
{
public:
    static constexpr auto kPackageName = "kestro";

    // program: the apt-cache executable; empty looks it up in $PATH.
    explicit AptPackageVersionQuery(QString program = {}, QString packageName = QLatin1String(kPackageName));

    QCoro::Task<Result<PackageVersions, QString>> query() override;

    static PackageVersions parsePolicy(const QString& output);

private:
    static Result<PackageVersions, QString> runPolicy(const QString& program, const QString& packageName);

    QString m_program;
    QString m_packageName;
};

#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A test that needs mounts of its own (a full disk, a read-only folder) runs again in a child
// process of its own, inside a user and mount namespace: a shell script makes the mounts, then the
// test executable replaces the shell with only that test. No privilege is needed, and nothing
// outside the child sees the mounts; they end with it.
namespace MountedChild {

struct Outcome
{
    bool started = false; // false: this machine allows no user namespaces (or has no unshare)
    int exitCode = -1;
    QString output;
};

// Runs this executable again with only `testFilter`, `environment` added to the child's, after
// `script` (sh, given `arguments` as $1, $2, …) has made its mounts in the child's namespaces.
// The child's root is the caller's own user: files the caller made stay its files there.
Outcome run(const QString& testFilter, const QString& script, const QStringList& arguments,
            const QProcessEnvironment& environment);

} // namespace MountedChild

// The running test as a GoogleTest filter ("Suite.Name"), spelled where a test uses it: the support
// library itself is built without GoogleTest, also where only the local test server is (scripts/run).
#define KESTRO_CURRENT_TEST()                                                                                \
    (QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +       \
     QLatin1Char('.') +                                                                                      \
     QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))

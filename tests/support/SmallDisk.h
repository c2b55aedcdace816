#pragma once

#include "MountedChild.h"

#include <QString>

// A full disk for tests. A test that needs one runs again in a child process of its own, inside a
// user and mount namespace where a tmpfs of a few KiB is mounted over a temporary folder: no
// privilege is needed, and nothing outside the child sees the mount. The parent passes when the
// child's run of the same test passes.
//
//   TEST(Store, KeepsTheOldFileWhenTheDiskIsFull)
//   {
//       KESTRO_RUN_ON_SMALL_DISK(256);
//       const QString folder = SmallDisk::folder(); // the tmpfs, inside the child
//       ...
//       SmallDisk::fill(folder);                    // every further write fails with ENOSPC
//   }
namespace SmallDisk {

// The small disk inside the child; empty in the parent.
QString folder();

using Outcome = MountedChild::Outcome;

// Runs this executable again with only `testFilter` (a GoogleTest filter), a tmpfs of `kib` KiB
// mounted at the folder the child's SmallDisk::folder() names.
Outcome runInChild(const QString& testFilter, int kib);

// Writes a filler file into `folder` until the disk is full. Returns its path: removing it frees
// the space again.
QString fill(const QString& folder);

} // namespace SmallDisk

// Runs the current test again on a small disk and returns in the parent; continues in the child.
#define KESTRO_RUN_ON_SMALL_DISK(kib)                                                                        \
    do {                                                                                                     \
        if (SmallDisk::folder().isEmpty()) {                                                                 \
            const SmallDisk::Outcome outcome = SmallDisk::runInChild(KESTRO_CURRENT_TEST(), (kib));          \
            if (!outcome.started) {                                                                          \
                GTEST_SKIP() << "no user namespace for a small disk: " << outcome.output.toStdString();      \
            }                                                                                                \
            EXPECT_EQ(outcome.exitCode, 0) << outcome.output.toStdString();                                  \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)

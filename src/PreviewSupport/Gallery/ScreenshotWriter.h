#pragma once

#include "GalleryEntry.h"
#include "GalleryStage.h"

#include <QDir>
#include <QList>

#include <memory>

// Renders every gallery entry offscreen, once its animations have settled, and writes one PNG
// per control and state.
class ScreenshotWriter
{
public:
    explicit ScreenshotWriter(const QDir& directory);

    // Returns the number of files written; names of entries that failed go to `failures`.
    int writeAll(const QList<GalleryEntry>& entries, QStringList* failures);

    // Runs the event loop until no motion that ends is running inside `root` (a tween that
    // finished and started again loops), or the ceiling passes.
    static void settle(QWidget* root, int ceilingMs = 3000);
    // The entry's control on its stage, shown and brought into its state, its motion settled.
    static std::unique_ptr<GalleryStage> present(const GalleryEntry& entry);

private:
    bool write(const GalleryEntry& entry);

    QDir m_directory;
};

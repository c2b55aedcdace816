#include "ScreenshotWriter.h"

#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSTween.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLayout>
#include <QThread>

namespace {

bool motionRunning(QWidget* root)
{
    for (const DSTween* tween : root->findChildren<DSTween*>()) {
        if (tween->isRunning()) {
            return true;
        }
    }
    for (const DSEnter* enter : root->findChildren<DSEnter*>()) {
        if (!enter->isFinished()) {
            return true;
        }
    }
    return false;
}

} // namespace

ScreenshotWriter::ScreenshotWriter(const QDir& directory) : m_directory(directory) {}

void ScreenshotWriter::settle(QWidget* root, int ceilingMs)
{
    QDeadlineTimer deadline(ceilingMs);
    QApplication::processEvents();
    while (motionRunning(root) && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 16);
        QThread::msleep(8);
    }
    QApplication::processEvents();
}

int ScreenshotWriter::writeAll(const QList<GalleryEntry>& entries, QStringList* failures)
{
    int written = 0;
    for (const GalleryEntry& entry : entries) {
        if (write(entry)) {
            ++written;
        } else if (failures) {
            failures->append(entry.fileName());
        }
    }
    return written;
}

std::unique_ptr<GalleryStage> ScreenshotWriter::present(const GalleryEntry& entry)
{
    auto stage = std::make_unique<GalleryStage>(entry.build());
    stage->adjustSize();
    stage->show();
    // The stage holds the focus, so only an entry that focuses a control shows it focused.
    stage->setFocus();
    QApplication::setActiveWindow(stage.get());
    settle(stage.get());
    if (entry.prepare) {
        entry.prepare(stage->control());
    }
    stage->adjustSize();
    settle(stage.get());
    return stage;
}

bool ScreenshotWriter::write(const GalleryEntry& entry)
{
    const std::unique_ptr<GalleryStage> stage = present(entry);
    const QImage image = stage->grab().toImage();
    stage->hide();
    return image.save(m_directory.filePath(entry.fileName()));
}

#include "ScreenshotWriter.h"

#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSTween.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLayout>
#include <QSet>
#include <QThread>

namespace {

// Motion that ends: a tween that finished once and runs again loops (a pulse, a spinner's sweep),
// and an entrance waits for its widget's first showing (a row of a tab not shown), and waiting for
// either would only wait for the ceiling.
bool finiteMotionRunning(QWidget* root, const QSet<const DSTween*>& looping)
{
    for (const DSTween* tween : root->findChildren<DSTween*>()) {
        if (tween->isRunning() && !looping.contains(tween)) {
            return true;
        }
    }
    for (const DSEnter* enter : root->findChildren<DSEnter*>()) {
        if (enter->isShown() && !enter->isFinished()) {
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
    QSet<const DSTween*> looping;
    QObject watch;
    for (const DSTween* tween : root->findChildren<DSTween*>()) {
        QObject::connect(tween, &DSTween::finished, &watch, [&looping, tween] { looping.insert(tween); });
        QObject::connect(tween, &QObject::destroyed, &watch, [&looping, tween] { looping.remove(tween); });
    }
    QApplication::processEvents();
    while (finiteMotionRunning(root, looping) && !deadline.hasExpired()) {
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
    // The stage is made the active window at once, not when the window manager gets round to it,
    // so its first picture already shows the active look. Qt 6.5 deprecated this setter in favour
    // of asking the window manager, which an offscreen or bare display never answers.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(stage.get());
    QT_WARNING_POP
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

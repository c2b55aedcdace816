#include "App/AgentDesktop/AgentDesktopPicture.h"

#include "Platform/DesktopInput.h"
#include "Platform/PrivateFile.h"
#include "Platform/ScreenCaptureSource.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace AgentDesktopPicture {

namespace {

constexpr std::chrono::seconds kFirstPicture{5};

} // namespace

std::optional<ScreenCaptureTarget> frontWindow(ScreenCaptureSource& windows, DesktopInput& input, qint64 pid)
{
    const QList<ScreenCaptureTarget> targets = windows.targets();
    for (const DesktopInput::Window& window : input.windows()) {
        if (window.processId != pid || window.minimized) {
            continue;
        }
        for (const ScreenCaptureTarget& target : targets) {
            if (target.kind == ScreenCaptureTarget::Kind::Window && target.windowId == window.id) {
                return target;
            }
        }
    }
    return std::nullopt;
}

namespace {

struct FirstPicture
{
    std::mutex mutex;
    std::condition_variable arrived;
    QImage image;
};

} // namespace

AgentDesktopAnswer take(ScreenCaptureSource& windows, DesktopInput& input, qint64 pid, const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return AgentDesktopAnswer::badArguments(
            QStringLiteral("нужно: screenshot --app ИМЯ /полный/путь.png"));
    }
    const std::optional<ScreenCaptureTarget> target = frontWindow(windows, input, pid);
    if (!target) {
        return AgentDesktopAnswer::failure(QStringLiteral("WINDOW_NOT_FOUND"),
                                           QStringLiteral("у приложения нет показанного окна"));
    }
    auto picture = std::make_shared<FirstPicture>();
    const std::unique_ptr<ScreenCaptureStream> stream = windows.createStream();
    const auto started = stream->start(
        *target, 5,
        [picture](const ScreenFrame& frame) {
            if (!frame.complete) {
                return;
            }
            const std::lock_guard lock(picture->mutex);
            if (picture->image.isNull()) {
                picture->image =
                    QImage(frame.pixels, frame.width, frame.height, frame.bytesPerLine, QImage::Format_RGB32)
                        .copy();
                picture->arrived.notify_all();
            }
        },
        [](const QString&) {});
    if (!started) {
        return AgentDesktopAnswer::failure(QStringLiteral("SCREENSHOT_FAILED"), started.error());
    }
    QImage image;
    {
        std::unique_lock lock(picture->mutex);
        picture->arrived.wait_for(lock, kFirstPicture, [&] { return !picture->image.isNull(); });
        image = picture->image;
    }
    stream->stop();
    if (image.isNull()) {
        return AgentDesktopAnswer::failure(QStringLiteral("SCREENSHOT_FAILED"),
                                           QStringLiteral("окно не дало снимка"));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return AgentDesktopAnswer::failure(QStringLiteral("SCREENSHOT_FAILED"),
                                           QStringLiteral("PNG не записан"));
    }
    if (const auto written = PrivateFile::write(path, png); !written) {
        return AgentDesktopAnswer::failure(QStringLiteral("SCREENSHOT_FAILED"), written.error().describe());
    }
    return AgentDesktopAnswer::success(QJsonObject{{QStringLiteral("path"), path},
                                                   {QStringLiteral("x"), target->geometry.x()},
                                                   {QStringLiteral("y"), target->geometry.y()},
                                                   {QStringLiteral("width"), image.width()},
                                                   {QStringLiteral("height"), image.height()}});
}

} // namespace AgentDesktopPicture

/*
 * Takes one picture of an application's window and stores it as a new PNG. The destination is
 * settled first and its folder kept open, then the window is matched between the input's window
 * list and the capture's targets, and a stream is run until its first complete frame. The frame
 * callback and the waiting caller share a small locked state. The image is encoded in memory and
 * created through the open folder, so failures before that last step leave no file behind.
 */
#include "App/AgentDesktop/AgentDesktopPicture.h"

#include "Platform/AppPaths.h"
#include "Platform/DesktopInput.h"
#include "Platform/PrivateFile.h"
#include "Platform/ScreenCaptureSource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AgentDesktopPicture {

namespace {

// Upper limit on the wait for a complete frame; take blocks its thread for up to this long.
constexpr std::chrono::seconds kFirstPicture{5};
const QString kUsage = QStringLiteral("нужно: screenshot --app ИМЯ /полный/путь.png — новый файл в личной "
                                      "временной папке Kestro");

AgentDesktopAnswer exists(const QString& path)
{
    return AgentDesktopAnswer::failure(
        QStringLiteral("FILE_EXISTS"),
        QStringLiteral("%1 уже есть — снимок пишется только в новый файл").arg(path));
}

} // namespace

// The outer loop follows the input's window list, so its order decides and the order of the
// capture targets does not matter. If a process owns windows 3 (minimized), 5 and 9, the result is
// 5, or 9 when the capture offers no target for 5. Empty when nothing matches.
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

// The folder a picture goes in, open, and the picture's name in it.
struct Destination
{
    // Owns the descriptor in folder, with -1 for none. Copying is deleted because two owners would
    // close the same descriptor twice.
    Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    ~Destination() { reset(-1); }
    // Takes ownership of fd and closes the folder held before, so that one must no longer be
    // needed when this is called.
    void reset(int fd)
    {
        if (folder >= 0) {
            ::close(folder);
        }
        folder = fd;
    }

    int folder = -1;
    QString name;
};

// Opens a folder of the user's own without following a link in its place.
int openOwnFolder(int at, const QByteArray& name)
{
    // O_NOFOLLOW covers only the last component of name, which is why the folders below the root
    // are opened one step at a time.
    const int fd = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info = {};
    // The owner is read from the open descriptor and not from the path, so the check is about the
    // very folder that is returned.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || info.st_uid != ::getuid())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Where the picture may go: a new file in the application's private temporary folder, or in a
// folder of the user's below it, every step of the way taken without following a link (the
// application, and the agents told to, keep their pictures there). None when it may go there.
std::optional<AgentDesktopAnswer> openDestination(const QString& path, Destination& destination)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return AgentDesktopAnswer::badArguments(kUsage);
    }
    const QString root = AppPaths::temporary();
    if (root.isEmpty()) {
        return AgentDesktopAnswer::failure(QStringLiteral("PATH_NOT_ALLOWED"),
                                           QStringLiteral("нет личной временной папки Kestro"));
    }
    // Requiring an already clean path rules out "..", doubled slashes and a trailing slash, so the
    // steps below are plain names. The added slash keeps a sibling out: with root /t/k, the path
    // /t/kx/p.png does not match.
    if (QDir::cleanPath(path) != path || !path.startsWith(root + u'/')) {
        return AgentDesktopAnswer::failure(
            QStringLiteral("PATH_NOT_ALLOWED"),
            QStringLiteral("снимок пишется только в личную временную папку Kestro: %1").arg(root));
    }
    const QStringList steps = path.mid(root.size() + 1).split(u'/');
    destination.reset(openOwnFolder(AT_FDCWD, QFile::encodeName(root)));
    // Opens every step but the last, which is the file name: "a/b/p.png" opens a, then b. The next
    // folder is opened relative to the current one before reset closes that; a failed step stores
    // -1, which ends the loop.
    for (qsizetype i = 0; destination.folder >= 0 && i + 1 < steps.size(); ++i) {
        const int next = openOwnFolder(destination.folder, QFile::encodeName(steps.at(i)));
        destination.reset(next);
    }
    if (destination.folder < 0) {
        return AgentDesktopAnswer::failure(
            QStringLiteral("PATH_NOT_ALLOWED"),
            QStringLiteral("нет такой своей папки (или это ссылка): %1").arg(QFileInfo(path).path()));
    }
    destination.name = steps.last();
    // Without following links, even a dangling link counts as a name already taken. Checking here
    // spares a capture that could not be stored; a file that appears later is caught when it is
    // created.
    struct stat info = {};
    if (::fstatat(destination.folder, QFile::encodeName(destination.name).constData(), &info,
                  AT_SYMLINK_NOFOLLOW) == 0) {
        return exists(path);
    }
    return std::nullopt;
}

// Shared by take and the frame callback; image is read and written under mutex and stays null
// until a complete frame has come.
struct FirstPicture
{
    std::mutex mutex;
    std::condition_variable arrived;
    QImage image;
};

} // namespace

AgentDesktopAnswer take(ScreenCaptureSource& windows, DesktopInput& input, qint64 pid, const QString& path)
{
    Destination destination;
    // Comes before the capture, so a refused path never starts a stream.
    if (const std::optional<AgentDesktopAnswer> refused = openDestination(path, destination)) {
        return *refused;
    }
    const std::optional<ScreenCaptureTarget> target = frontWindow(windows, input, pid);
    if (!target) {
        return AgentDesktopAnswer::failure(QStringLiteral("WINDOW_NOT_FOUND"),
                                           QStringLiteral("у приложения нет показанного окна"));
    }
    // The callback holds its own share of this state, so it stays valid for as long as the stream
    // keeps the callback.
    auto picture = std::make_shared<FirstPicture>();
    const std::unique_ptr<ScreenCaptureStream> stream = windows.createStream();
    const auto started = stream->start(
        *target, 5,
        [picture](const ScreenFrame& frame) {
            if (!frame.complete) {
                return;
            }
            const std::lock_guard lock(picture->mutex);
            // Only the first complete frame is kept; later ones arriving before the stop are
            // ignored.
            if (picture->image.isNull()) {
                // QImage built over foreign pixels does not own them, so copy() is needed for the
                // image to outlive the frame.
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
        // The predicate covers both a frame that came before the wait began and a spurious wakeup.
        // On timeout the image is still null, which is reported after the stream has been stopped.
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
    // Written relative to the folder opened earlier and not by path, so replacing a folder on the
    // path in the meantime cannot redirect the file.
    if (const auto written = PrivateFile::create(destination.folder, destination.name, png); !written) {
        return written.error().failure == PrivateFile::Failure::Exists
                   ? exists(path)
                   : AgentDesktopAnswer::failure(QStringLiteral("SCREENSHOT_FAILED"),
                                                 written.error().describe());
    }
    // The position is that of the window as listed before the capture, while the size is that of
    // the image itself.
    return AgentDesktopAnswer::success(QJsonObject{{QStringLiteral("path"), path},
                                                   {QStringLiteral("x"), target->geometry.x()},
                                                   {QStringLiteral("y"), target->geometry.y()},
                                                   {QStringLiteral("width"), image.width()},
                                                   {QStringLiteral("height"), image.height()}});
}

} // namespace AgentDesktopPicture

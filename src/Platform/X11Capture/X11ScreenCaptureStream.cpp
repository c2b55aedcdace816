#include "Platform/X11Capture/X11ScreenCaptureStream.h"

#include "Platform/X11/X11ErrorTrap.h"

#include <QCoreApplication>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

qint64 steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Source-over of one premultiplied ARGB pixel onto a BGRX pixel.
void blend(uchar* target, unsigned long argb)
{
    const unsigned alpha = (argb >> 24) & 0xFF;
    if (alpha == 0) {
        return;
    }
    const unsigned inverse = 255 - alpha;
    target[0] = uchar((argb & 0xFF) + target[0] * inverse / 255);
    target[1] = uchar(((argb >> 8) & 0xFF) + target[1] * inverse / 255);
    target[2] = uchar(((argb >> 16) & 0xFF) + target[2] * inverse / 255);
}

} // namespace

X11ScreenCaptureStream::~X11ScreenCaptureStream()
{
    stop();
}

Result<void, QString> X11ScreenCaptureStream::start(const ScreenCaptureTarget& target, int maxFramesPerSecond,
                                                    FrameCallback onFrame, EndCallback onEnded)
{
    stop();
    X11ErrorTrap::install();
    m_display = XOpenDisplay(nullptr);
    if (!m_display) {
        return makeError(
            QCoreApplication::translate("X11ScreenCaptureStream", "Запись экрана недоступна: нет дисплея X"));
    }
    int shmMajor = 0;
    int shmMinor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(m_display, &shmMajor, &shmMinor, &pixmaps)) {
        stop();
        return makeError(QCoreApplication::translate(
            "X11ScreenCaptureStream",
            "Запись экрана недоступна: X-сервер не даёт изображений в общей памяти"));
    }
    int eventBase = 0;
    int errorBase = 0;
    m_hasFixes = XFixesQueryExtension(m_display, &eventBase, &errorBase);
    m_target = target;
    if (target.kind == ScreenCaptureTarget::Kind::Window &&
        XCompositeQueryExtension(m_display, &eventBase, &errorBase)) {
        const X11ErrorTrap trap(m_display);
        XCompositeRedirectWindow(m_display, Window(target.windowId), CompositeRedirectAutomatic);
        XSync(m_display, False);
        m_redirected = !trap.failed();
    }
    if (!captureOnce(false)) {
        stop();
        return makeError(
            target.kind == ScreenCaptureTarget::Kind::Window
                ? QCoreApplication::translate("X11ScreenCaptureStream",
                                              "Запись экрана не началась: окно не удаётся прочитать")
                : QCoreApplication::translate("X11ScreenCaptureStream",
                                              "Запись экрана не началась: экран не удаётся прочитать"));
    }
    m_onFrame = std::move(onFrame);
    m_onEnded = std::move(onEnded);
    m_stopRequested = false;
    const int intervalMs = 1000 / std::max(1, maxFramesPerSecond);
    m_thread = std::thread([this, intervalMs] { run(intervalMs); });
    return {};
}

void X11ScreenCaptureStream::stop()
{
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_stopRequested = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    if (!m_display) {
        return;
    }
    releaseImage();
    if (m_redirected) {
        const X11ErrorTrap trap(m_display);
        XCompositeUnredirectWindow(m_display, Window(m_target.windowId), CompositeRedirectAutomatic);
        XSync(m_display, False);
        m_redirected = false;
    }
    XCloseDisplay(m_display);
    m_display = nullptr;
}

void X11ScreenCaptureStream::run(int intervalMs)
{
    auto deadline = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_stopRequested) {
        lock.unlock();
        const bool captured = captureOnce(true);
        lock.lock();
        if (!captured) {
            lock.unlock();
            if (m_onEnded) {
                m_onEnded(m_target.kind == ScreenCaptureTarget::Kind::Window
                              ? QCoreApplication::translate("X11ScreenCaptureStream",
                                                            "Запись экрана остановлена: окно закрыто")
                              : QCoreApplication::translate("X11ScreenCaptureStream",
                                                            "Запись экрана остановлена: экран отключён"));
            }
            return;
        }
        deadline += std::chrono::milliseconds(intervalMs);
        m_wake.wait_until(lock, deadline, [this] { return m_stopRequested; });
    }
}

// Reads one picture; false when the window or screen can no longer be read.
bool X11ScreenCaptureStream::captureOnce(bool deliver)
{
    const X11ErrorTrap trap(m_display);
    Drawable drawable = DefaultRootWindow(m_display);
    int x = m_target.geometry.x();
    int y = m_target.geometry.y();
    int width = m_target.geometry.width();
    int height = m_target.geometry.height();
    if (m_target.kind == ScreenCaptureTarget::Kind::Window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display, Window(m_target.windowId), &attributes) || trap.failed()) {
            return false;
        }
        drawable = Window(m_target.windowId);
        x = 0;
        y = 0;
        width = attributes.width;
        height = attributes.height;
        if (attributes.map_state != IsViewable && !m_redirected) {
            return true;
        }
    }
    if (width <= 0 || height <= 0 || !ensureImage(width, height)) {
        return false;
    }
    const qint64 timestamp = steadyMicroseconds();
    const bool read = XShmGetImage(m_display, drawable, m_image, x, y, AllPlanes);
    XSync(m_display, False);
    if (trap.failed() || !read) {
        // A window being resized or unmapped cannot be read for a moment; one that is gone ends
        // the capture.
        return m_target.kind == ScreenCaptureTarget::Kind::Window && windowExists();
    }
    if (!deliver) {
        return true;
    }
    drawPointer(x, y);
    if (m_onFrame) {
        m_onFrame(ScreenFrame{reinterpret_cast<const uchar*>(m_image->data), width, height,
                              m_image->bytes_per_line, timestamp, true});
    }
    return true;
}

bool X11ScreenCaptureStream::windowExists()
{
    const X11ErrorTrap trap(m_display);
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(m_display, Window(m_target.windowId), &attributes);
    XSync(m_display, False);
    return found && !trap.failed();
}

// A shared-memory image of the size asked for, made again when the size changes.
bool X11ScreenCaptureStream::ensureImage(int width, int height)
{
    if (m_image && m_image->width == width && m_image->height == height) {
        return true;
    }
    releaseImage();
    auto* info = new XShmSegmentInfo{};
    const int screen = DefaultScreen(m_display);
    m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen),
                              unsigned(DefaultDepth(m_display, screen)), ZPixmap, nullptr, info,
                              unsigned(width), unsigned(height));
    if (!m_image || m_image->bits_per_pixel != 32) {
        delete info;
        if (m_image) {
            XDestroyImage(m_image);
            m_image = nullptr;
        }
        return false;
    }
    info->shmid =
        shmget(IPC_PRIVATE, std::size_t(m_image->bytes_per_line) * std::size_t(height), IPC_CREAT | 0600);
    info->shmaddr = m_image->data = static_cast<char*>(shmat(info->shmid, nullptr, 0));
    info->readOnly = False;
    m_shmInfo = info;
    const X11ErrorTrap trap(m_display);
    const bool attached = info->shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, info);
    XSync(m_display, False);
    // Marked for removal at once: the segment goes away with the last detach, even after a crash.
    shmctl(info->shmid, IPC_RMID, nullptr);
    if (!attached || trap.failed()) {
        releaseImage();
        return false;
    }
    return true;
}

void X11ScreenCaptureStream::releaseImage()
{
    auto* info = static_cast<XShmSegmentInfo*>(m_shmInfo);
    if (info) {
        const X11ErrorTrap trap(m_display);
        XShmDetach(m_display, info);
        XSync(m_display, False);
        if (info->shmaddr && info->shmaddr != reinterpret_cast<char*>(-1)) {
            shmdt(info->shmaddr);
        }
        delete info;
        m_shmInfo = nullptr;
    }
    if (m_image) {
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
    }
}

// Draws the pointer's current image where it is, over a picture whose top left corner is at
// (originX, originY) of the target.
void X11ScreenCaptureStream::drawPointer(int originX, int originY)
{
    if (!m_hasFixes) {
        return;
    }
    XFixesCursorImage* cursor = XFixesGetCursorImage(m_display);
    if (!cursor) {
        return;
    }
    int left = cursor->x - cursor->xhot;
    int top = cursor->y - cursor->yhot;
    if (m_target.kind == ScreenCaptureTarget::Kind::Window) {
        Window child = 0;
        XTranslateCoordinates(m_display, DefaultRootWindow(m_display), Window(m_target.windowId), left, top,
                              &left, &top, &child);
    } else {
        left -= m_target.geometry.x();
        top -= m_target.geometry.y();
    }
    left -= originX;
    top -= originY;
    auto* pixels = reinterpret_cast<uchar*>(m_image->data);
    for (int row = 0; row < cursor->height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= m_image->height) {
            continue;
        }
        for (int column = 0; column < cursor->width; ++column) {
            const int x = left + column;
            if (x >= 0 && x < m_image->width) {
                blend(pixels + std::size_t(y) * std::size_t(m_image->bytes_per_line) + std::size_t(x) * 4,
                      cursor->pixels[row * cursor->width + column]);
            }
        }
    }
    XFree(cursor);
}

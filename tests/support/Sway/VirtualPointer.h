#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

// A mouse of the test's own on a wlroots compositor's seat, through its virtual-pointer protocol: the
// seat then has a pointer, which a compositor started without input devices lacks, and the clients
// (XWayland among them) get the motion and the clicks as a user's. Positions are in the compositor's
// layout, whose size the test gives.
class VirtualPointer
{
public:
    // Makes the pointer on the compositor (a socket's full path) and waits until the compositor took
    // it; none when it offers no such protocol or does not answer.
    static std::unique_ptr<VirtualPointer> create(const QString& display, QSize layout);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Moves to the point and waits until the compositor has read it; false when it did not answer.
    bool moveTo(QPoint point);
    // Presses and releases the left button where the pointer is.
    bool click();

private:
    VirtualPointer(wl_display* display, QSize layout);

    bool bind();
    bool button(bool pressed);
    // Sends the requests queued and waits until the compositor has read them.
    bool settle();
    quint32 nextTime();

    wl_display* m_display;
    QSize m_layout;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    quint32 m_time = 0;
};

#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

#include <functional>
#include <memory>

class QWindow;

// The looks of one part of a window, kept by the display server and copied into the window on
// request: a part that steps through a few fixed pictures is then not drawn anew for each step.
// Main thread only.
class WindowLooks
{
public:
    virtual ~WindowLooks() = default;

    // Hands the server the pictures of the part whose top left corner is at `at`, in the window's
    // device pixels, in place of any kept before. The pictures are premultiplied ARGB, all of one
    // size. False, keeping none, where the window cannot take them (not created yet, or of a depth
    // the pictures do not fit).
    virtual bool keep(const QWindow& window, QPoint at, const QList<QImage>& pictures) = 0;
    // Copies one kept picture into its window. False, copying nothing, when none is kept for this
    // window or the index is out of range.
    virtual bool show(const QWindow& window, qsizetype index) = 0;
    // Lets the server free the pictures.
    virtual void drop() = 0;
};

// Makes the looks of one window's part; none where the display keeps no pictures for windows.
using WindowLooksFactory = std::function<std::unique_ptr<WindowLooks>()>;

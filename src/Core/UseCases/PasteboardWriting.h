#pragma once

#include <QString>

#include <functional>

// Puts plain text on the desktop clipboard, replacing what was there. Main thread.
class PasteboardWriting
{
public:
    virtual ~PasteboardWriting() = default;

    virtual void setPlainText(const QString& text) = 0;
    // Runs `then` once the desktop's clipboard is this process's (another application that pastes
    // reads the text set last), or once `ceilingSeconds` have passed without it, whichever comes
    // first; always on a later turn of the event loop, never inside the call.
    virtual void whenOwned(double ceilingSeconds, std::function<void()> then) = 0;
};

#pragma once

#include "Core/UseCases/PasteboardWriting.h"

class Clipboard;

// Writes through the platform clipboard (the X11 CLIPBOARD selection, owned by this process
// for as long as it runs).
class ClipboardPasteboardWriter : public PasteboardWriting
{
public:
    explicit ClipboardPasteboardWriter(Clipboard& clipboard);

    void setPlainText(const QString& text) override;
    // Waits on the clipboard's ownership notices, not on a clock.
    void whenOwned(double ceilingSeconds, std::function<void()> then) override;

private:
    Clipboard& m_clipboard;
};

#pragma once

#include <QString>

// Puts plain text on the desktop clipboard, replacing what was there. Main thread.
class PasteboardWriting
{
public:
    virtual ~PasteboardWriting() = default;

    virtual void setPlainText(const QString& text) = 0;
};

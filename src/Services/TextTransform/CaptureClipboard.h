#pragma once

#include "Services/TextTransform/ClipboardSnapshot.h"

#include <QString>

#include <optional>

// The clipboard as the selection capture uses it: a count that grows with every change of
// owner or contents, a snapshot of everything on it and a way to put a snapshot back.
class CaptureClipboard
{
public:
    virtual ~CaptureClipboard() = default;

    virtual qint64 changeCount() const = 0;
    // None when the clipboard holds nothing at all.
    virtual std::optional<ClipboardSnapshot> snapshot() const = 0;
    // The plain text on the clipboard; none when no plain text is offered.
    virtual std::optional<QString> text() const = 0;
    // Replaces the contents with the snapshot; an empty snapshot clears the clipboard.
    virtual void restore(const ClipboardSnapshot& snapshot) = 0;
};

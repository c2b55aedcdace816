#pragma once

#include "Platform/CopyChordSending.h"
#include "Services/TextTransform/CaptureClipboard.h"
#include "Services/TextTransform/FrontmostApplicationProviding.h"

class FakeFrontmost : public FrontmostApplicationProviding
{
public:
    std::optional<FrontmostApplication> frontmostApplication() const override { return application; }

    std::optional<FrontmostApplication> application;
};

// A clipboard whose owner copies `copied` when the copy shortcut arrives. Its name differs from
// the platform layer's clipboard fake, which the same test program links.
class CopyingClipboard : public CaptureClipboard, public CopyChordSending
{
public:
    qint64 changeCount() const override { return count; }
    std::optional<ClipboardSnapshot> snapshot() const override { return contents; }
    std::optional<QString> text() const override
    {
        for (const auto& [format, bytes] : contents.value_or(ClipboardSnapshot())) {
            if (format == QLatin1String("text/plain")) {
                return QString::fromUtf8(bytes);
            }
        }
        return std::nullopt;
    }
    void restore(const ClipboardSnapshot& snapshot) override
    {
        ++restores;
        ++count;
        contents = snapshot.isEmpty() ? std::nullopt : std::optional(snapshot);
    }
    HeldModifiers heldModifiers() override
    {
        ++heldLooks;
        return held;
    }
    void sendCopyChord() override
    {
        ++chords;
        if (copied) {
            contents = *copied;
            ++count;
        }
    }

    qint64 count = 7;
    std::optional<ClipboardSnapshot> contents;
    std::optional<ClipboardSnapshot> copied;
    int chords = 0;
    int restores = 0;
    // What heldModifiers() answers, and how often it was asked.
    HeldModifiers held = HeldModifiers::None;
    int heldLooks = 0;
};

#pragma once

#include "Services/TextTransform/CaptureClipboard.h"

#include <memory>

class CompositorClipboard;

// The selection capture's clipboard in a native Wayland session whose compositor offers a clipboard
// of its own: what a native window copied is there (its X clipboard counterpart may stay
// unchanged), so the capture reads it there and puts the snapshot back on both. The X clipboard is
// read where the compositor's holds nothing. A snapshot keeps at most kMaxFormats formats of at
// most kMaxFormatBytes each, all read within kSnapshotCeilingMs.
class CompositorCaptureClipboard : public CaptureClipboard
{
public:
    static constexpr int kMaxFormats = 16;
    static constexpr qsizetype kMaxFormatBytes = 8 * 1024 * 1024;
    static constexpr int kSnapshotCeilingMs = 2000;

    // The compositor's clipboard outlives this one.
    CompositorCaptureClipboard(std::unique_ptr<CaptureClipboard> x, CompositorClipboard& wayland);
    ~CompositorCaptureClipboard() override;

    qint64 changeCount() const override;
    std::optional<ClipboardSnapshot> snapshot() const override;
    std::optional<QString> text() const override;
    void restore(const ClipboardSnapshot& snapshot) override;

private:
    std::unique_ptr<CaptureClipboard> m_x;
    CompositorClipboard& m_wayland;
};

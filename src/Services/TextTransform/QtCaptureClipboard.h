#pragma once

#include "Services/TextTransform/CaptureClipboard.h"

#include <QObject>

// The desktop's CLIPBOARD selection through QClipboard. The change count follows QClipboard's
// change notifications, so it only moves while the event loop runs. A snapshot keeps at most
// kMaxFormats formats of at most kMaxFormatBytes each: fetching every target of a large owner
// could stall the capture.
class QtCaptureClipboard : public QObject, public CaptureClipboard
{
    Q_OBJECT

public:
    static constexpr int kMaxFormats = 16;
    static constexpr qsizetype kMaxFormatBytes = 8 * 1024 * 1024;

    explicit QtCaptureClipboard(QObject* parent = nullptr);

    qint64 changeCount() const override { return m_changeCount; }
    std::optional<ClipboardSnapshot> snapshot() const override;
    std::optional<QString> text() const override;
    void restore(const ClipboardSnapshot& snapshot) override;

private:
    qint64 m_changeCount = 0;
};

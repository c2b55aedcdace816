#pragma once

#include "Platform/Clipboard.h"

// The CLIPBOARD selection through QClipboard. After setText() this process owns the selection
// and serves it to other applications for as long as it runs. Transient text carries the
// "x-kde-passwordManagerHint" entry with the value "secret", which clipboard managers on Linux
// (Klipper, CopyQ) take as "do not record".
class QtClipboard : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text() const override;
    void setText(const QString& text) override;
    void setTransientText(const QString& text) override;
    void clear() override;
};

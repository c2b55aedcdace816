#pragma once

#include "Platform/Clipboard.h"

// The CLIPBOARD selection through QClipboard. After setText() this process owns the selection
// and serves it to other applications for as long as it runs.
class QtClipboard : public Clipboard
{
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text() const override;
    void setText(const QString& text) override;
};

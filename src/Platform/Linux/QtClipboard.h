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
    explicit QtClipboard(QObject* parent = nullptr);

    QString text() const override;
    void setText(const QString& text) override;
    void setTransientText(const QString& text) override;
    void clear() override;
    // The selection's owner as the X server confirmed it when the text was set, and as its
    // ownership notices (another client taking the selection) tell since.
    bool isOwned() const override;
};

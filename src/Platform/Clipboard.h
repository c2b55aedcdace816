#pragma once

#include <QObject>
#include <QString>

// The desktop clipboard (the CLIPBOARD selection on X11). Main thread only.
class Clipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Puts text on the clipboard for a moment only (to be pasted, then replaced): clipboard
    // managers are asked not to keep it in their history.
    virtual void setTransientText(const QString& text) = 0;
    // Leaves the clipboard empty.
    virtual void clear() = 0;
    // Whether the desktop's clipboard is this process's now (the display server has its last text
    // as the clipboard's): another application that pastes reads that text.
    virtual bool isOwned() const = 0;

Q_SIGNALS:
    // The clipboard became this process's, or stopped being it.
    void ownedChanged();
};

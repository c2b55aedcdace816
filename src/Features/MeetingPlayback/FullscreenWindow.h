#pragma once

#include <QWidget>

// The full-screen player's top-level window: black, without a title, full screen on the primary
// screen. Escape emits cancelled(); losing full screen by any way closes the window.
class FullscreenWindow : public QWidget
{
    Q_OBJECT

public:
    FullscreenWindow();

Q_SIGNALS:
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
};

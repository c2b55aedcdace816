#pragma once

#include <QWidget>

#include <functional>

// The full-screen player's top-level window: black, without a title, full screen on the primary
// screen. Escape runs onCancel; losing full screen by any way closes the window.
class FullscreenWindow : public QWidget
{
public:
    FullscreenWindow();

    void setOnCancel(std::function<void()> onCancel) { m_onCancel = std::move(onCancel); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::function<void()> m_onCancel;
};

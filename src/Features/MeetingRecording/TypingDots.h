#pragma once

#include <QTimer>
#include <QWidget>

// Three dots that pulse one after another, once a second, while someone is still talking or an
// answer is on its way. The phase comes from the clock, so every indicator pulses in step; the
// timer runs only while the dots are shown.
class TypingDots : public QWidget
{
    Q_OBJECT

public:
    explicit TypingDots(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {25, 8}; }
    bool isAnimating() const { return m_timer.isActive(); }
    // The pulse of dot i at `seconds` on the clock: 0 (faint and small) to 1 (full).
    static double pulse(int dot, double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
};

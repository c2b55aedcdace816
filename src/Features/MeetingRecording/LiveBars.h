#pragma once

#include <QVariantAnimation>
#include <QWidget>

// Three thin bars that step through a fixed pattern of heights as the recording's seconds go by
// (each step eases over a quarter second): a sign that the transcript is live, not a level meter.
class LiveBars : public QWidget
{
    Q_OBJECT

public:
    explicit LiveBars(QWidget* parent = nullptr);

    // 0, 1 or 2; other values wrap.
    void setPhase(int phase);
    int phase() const { return m_phase; }
    // The height in points of bar 0..2 at a phase.
    static double barHeight(int bar, int phase);

    QSize sizeHint() const override { return {9, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_phase = 0;
    int m_previousPhase = 0;
    // From the previous phase's heights (0) to the current one's (1), over 0.25 s.
    QVariantAnimation m_step;
};

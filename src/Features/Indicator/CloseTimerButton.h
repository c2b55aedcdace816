#pragma once

#include <QAbstractButton>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

// The result panel's close button: a ring around a cross that empties over the given time, after
// which the button closes its panel by itself. A press closes at once and disarms the timed close.
// The countdown starts afresh each time the button comes on screen and stops when it leaves, so a
// countdown of an earlier panel never closes a later one.
class CloseTimerButton : public QAbstractButton
{
    Q_OBJECT

public:
    CloseTimerButton(double duration, std::function<void()> onClose, bool timerEnabled,
                     QWidget* parent = nullptr);

    // The visible fraction of the ring, 1 when full.
    double progress() const { return m_progress; }
    bool isCounting() const { return m_closeTimer.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startCountdown();
    void closeByPress();
    void closeByTimer();

    double m_duration;
    std::function<void()> m_onClose;
    bool m_timerEnabled;
    double m_progress = 1.0;
    bool m_closed = false;
    QTimer m_closeTimer;
    QVariantAnimation m_ring;
};

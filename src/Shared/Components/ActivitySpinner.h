#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QTimer;
class QWindow;

// A small indeterminate progress indicator: an arc that turns while the spinner is on screen. It
// turns only while it is visible and its window is exposed (not minimised, closed to the tray or
// unmapped): a spinner nobody can see keeps no timer and paints nothing.
class ActivitySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ActivitySpinner(int diameter = 12, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts or stops the timer for whether the spinner can be seen now.
    void follow();
    // Watches the exposure of the window the spinner is in now.
    void watchWindow();

    int m_diameter;
    int m_angle = 0;
    QTimer* m_timer;
    QPointer<QWindow> m_window;
};

#pragma once

#include <QDateTime>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class MemoryGraphModel;

// Draws the memory graph on a fixed 652 × 190 surface: links as thin lines, notes as dots with
// labels, the current conversation with a pulsing halo, new children popping in. Each frame steps
// the layout once; the pointer highlights a note and its neighbours, a drag moves a note and a
// click expands or collapses it. Frames run at most sixty times a second, only while shown.
class MemoryGraphView : public QWidget
{
    Q_OBJECT

public:
    // The frame's time: wall-clock seconds and the date the pop-in ages are measured against.
    using Clock = std::function<QDateTime()>;

    explicit MemoryGraphView(MemoryGraphModel& model, Clock clock = {}, QWidget* parent = nullptr);

    bool isAnimating() const { return m_frames.isActive(); }
    // Holds the frames while paused, for a graph on its way out; they run again once it is not.
    void setPaused(bool paused);
    // Steps the layout once and repaints.
    void frame();

    // The pop-in scale of a note of this age (seconds).
    static double popScale(double age);
    // The halo's pulse at wall-clock second t, 0.75…1.
    static double pulse(double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Press
    {
        QString id;
        QPointF start;
    };

    MemoryGraphModel& m_model;
    Clock m_clock;
    QTimer m_frames;
    std::optional<Press> m_press;
    bool m_pressed = false;
    bool m_paused = false;
};

#pragma once

#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QColor>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPainter;

// Seconds since 1 January 2001 UTC: every motion of the island is a function of it, so drawing
// a glyph again never restarts its motion and two glyphs move in step.
namespace IslandClock {

using Source = std::function<double()>;
double now();

} // namespace IslandClock

// A row of level bars 3 wide and 2 apart at the right end of their box, centred on its middle:
// still bars are 6 high, live ones move on the clock.
struct Bars
{
    int count = 0;
    QColor color;
    bool live = false;

    // The height of bar i at time t (live base heights 8, 14, 18, 12, 16, 18, 10, repeated).
    static double height(int i, double t, bool live);
    void paint(QPainter& painter, const QRectF& box, double t) const;
};

// Three dots 4 wide and 3 apart at the right end of their box, each hopping in turn.
struct Dots
{
    QColor color;

    // How high dot i hops at time t, 0…1.
    static double hop(int i, double t);
    void paint(QPainter& painter, const QRectF& box, double t) const;
};

// The phase at the right end of the top row: four still bars while idle, five live bars while
// listening (lavender) or speaking (white), a sliding arrow while sending, three hopping dots while
// waiting (grey) or thinking (lavender), and a pulsing dot on the user's turn. Moving glyphs redraw
// thirty times a second while shown; the still bars are drawn once.
class PhaseGlyph : public QWidget
{
    Q_OBJECT

public:
    explicit PhaseGlyph(IslandClock::Source clock = {}, QWidget* parent = nullptr);

    IslandPhase phase() const { return m_phase; }
    void setPhase(IslandPhase phase);
    bool isAnimating() const { return m_frames.isActive(); }

    static constexpr int frameMs = 33;
    // The arrow's offset from its place: −3 at every whole second, +3 at every half.
    static double arrowOffset(double t);
    // 0…1, once every 1.4 s.
    static double pulse(double t);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    IslandClock::Source m_clock;
    IslandPhase m_phase = IslandPhase::idle;
    QTimer m_frames;
};

// A lavender text caret, 2 × 12, shown for half a second and hidden for half a second while shown.
class Caret : public QWidget
{
    Q_OBJECT

public:
    explicit Caret(IslandClock::Source clock = {}, QWidget* parent = nullptr);

    bool isBlinking() const { return m_frames.isActive(); }
    // Visible when the number of whole half seconds in t is even.
    static bool lit(double t);
    bool isLit() const { return lit(m_clock()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    IslandClock::Source m_clock;
    QTimer m_frames;
};

#pragma once

#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActiveWindowTracker;
class OverlayPanel;
class OverlayWindowHints;
class WindowFrameSource;

// A thin lavender ring with a soft glow that fills its bounds, inset by a margin for the glow. It
// pulses on the wall clock, so every ring is at the same point of the pulse, and redraws at most
// twenty times a second while shown.
class FocusRingView : public QWidget
{
    Q_OBJECT

public:
    // Seconds of wall-clock time.
    using Clock = std::function<double()>;

    explicit FocusRingView(Clock clock = {}, QWidget* parent = nullptr);

    // 0…1, once around every 2.4 s.
    static double pulse(double t);
    static double lineOpacity(double t) { return 0.55 + 0.35 * pulse(t); }
    static double glowOpacity(double t) { return 0.25 + 0.20 * pulse(t); }
    bool isAnimating() const { return m_frames.isActive(); }
    // What a pulse repaints: the band along the edges where the ring and its glow lie.
    QRegion band() const;
    // The 8-bit shades of the line and of the glow at time t.
    static std::pair<int, int> shades(double t);
    // How many pulses asked for a repaint.
    int repaints() const { return m_repaints; }
    // One tick of the pulse: repaints the band when a shade changed.
    void pulseFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The line and the glow drawn at full strength for the current size.
    void renderLayers();

    Clock m_clock;
    QTimer m_frames;
    QPixmap m_line;
    QPixmap m_glow;
    QSize m_layersSize;
    std::pair<int, int> m_painted{-1, -1};
    int m_repaints = 0;
};

// Keeps a click-through ring over the focused window of another application while started,
// following the focus as the tracker reports it and, while another application's window has it,
// checking where that window is three times a second; hidden while no window larger than
// 120 × 80 has the focus.
class FocusRingPanel : public QObject
{
    Q_OBJECT

public:
    static constexpr int inset = 6;

    FocusRingPanel(const ActiveWindowTracker& windows, const WindowFrameSource& frames,
                   const OverlayWindowHints* hints = nullptr, QObject* parent = nullptr);
    ~FocusRingPanel() override;

    void start();
    void stop();
    bool isRunning() const { return m_started; }
    // Follows the focused window now.
    void update();
    bool isVisible() const;
    QRect frame() const;

    // The ring's frame for a window's frame: grown by the inset, or none for a small window.
    static std::optional<QRect> ringFrame(const QRect& window);

signals:
    // The window manager has put the ring on screen or moved it: a window that must stay over it
    // is raised again.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ActiveWindowTracker& m_windows;
    const WindowFrameSource& m_frames;
    const OverlayWindowHints* m_hints;
    std::unique_ptr<OverlayPanel> m_panel;
    bool m_started = false;
    QTimer m_poll;
};

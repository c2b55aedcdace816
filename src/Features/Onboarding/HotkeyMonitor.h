#pragma once

#include <QObject>
#include <QSet>

class QKeyEvent;

// Watches the keys pressed in this application's windows while the push-to-talk key step shows:
// the keys held now, the keys chosen (the keys held at the latest press, auto-repeats included;
// a release never changes it) and how far the on-screen keyboard is shifted so the held keys come
// into its window. It only observes: every event goes on to the widgets unchanged. Key codes are
// Linux key codes. Main thread only.
class HotkeyMonitor : public QObject
{
    Q_OBJECT

public:
    // The width of the keyboard's window onto the drawing.
    static constexpr double kVisibleWidth = 480;

    explicit HotkeyMonitor(QObject* parent = nullptr);
    ~HotkeyMonitor() override;

    // Starts watching; a second call while watching does nothing.
    void start();
    // Stops watching; the sets and the shift keep their values.
    void stop();
    bool isWatching() const { return m_watching; }

    QSet<int> pressed() const { return m_pressed; }
    QSet<int> selected() const { return m_selected; }
    // Never positive, never below kVisibleWidth minus the keyboard's width.
    double scrollX() const { return m_scrollX; }
    // The chosen keys' names as the wizard labels them; empty before any choice.
    QString selectedLabel() const;

    // One key event as the application delivers it to a window: a press (repeats too) or a release.
    // Events without a Linux key code and repeated releases change nothing.
    void handle(const QKeyEvent& event);

signals:
    void pressedChanged(const QSet<int>& pressed);
    void selectedChanged(const QSet<int>& selected);
    void scrollXChanged(double scrollX);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateScroll();

    QSet<int> m_pressed;
    QSet<int> m_selected;
    double m_scrollX = 0;
    bool m_watching = false;
};

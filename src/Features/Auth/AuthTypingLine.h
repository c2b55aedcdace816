#pragma once

#include <QDateTime>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// The second headline line of the sign-in screen: it types "Kestro напишет." one character per
// tick (0.08 s), holds it, deletes it two characters per tick, pauses and starts again, with a
// blinking bar cursor after the text. What it shows follows from the clock alone: the tick is the
// number of whole 0.08 s steps since 2001-01-01 00:00:00 UTC, one cycle is 70 ticks, and the
// cursor is on for 6 ticks and off for 6. So two lines on screen show the same thing, and a line
// opens wherever the clock stands in the cycle. It redraws only while it is shown. Its font is
// the one it inherits from the headline.
class AuthTypingLine : public QWidget
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kTickMs = 80;
    static constexpr int kCycleTicks = 70;
    static constexpr int kBlinkTicks = 6;
    static constexpr int kMinimumHeight = 67;
    static constexpr int kCursorWidth = 5;
    static constexpr int kCursorHeight = 54;
    static constexpr int kSpacing = 6;

    // Without a clock it reads the system time.
    explicit AuthTypingLine(QWidget* parent = nullptr, Clock clock = {});

    // The localized phrase split into user-perceived characters (grapheme clusters).
    static QStringList text();
    // Characters of a phrase of `length` characters visible at `phase` (0..69).
    static int count(int phase, int length);
    static int count(int phase) { return count(phase, static_cast<int>(text().size())); }
    // The tick of a moment.
    static qint64 tickAt(const QDateTime& moment);
    static int phaseOf(qint64 tick);
    static bool cursorVisibleAt(qint64 tick);

    QString visibleText() const { return m_visibleText; }
    bool isCursorVisible() const { return m_cursorVisible; }
    // Whether the line is redrawing on its own (it is shown).
    bool isRunning() const { return m_timer.isActive(); }

    // Reads the clock and shows what it says; the line's own timer calls it every tick.
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Clock m_clock;
    QTimer m_timer;
    QString m_visibleText;
    bool m_cursorVisible = true;
};

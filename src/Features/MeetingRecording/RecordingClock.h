#pragma once

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QWidget>

#include <optional>

class DSDot;
class DSPulse;

// The recording window's running clock: a pulsing red dot and the minutes and seconds recorded, on
// a soft pill. At each step of the pulse the dot draws itself again at its opacity and scale (only
// its few pixels, and no picture of it off screen); the text is drawn again only when its second
// changes.
class RecordingClock : public QWidget
{
    Q_OBJECT

public:
    explicit RecordingClock(QWidget* parent = nullptr);

    // The seconds recorded; none while the recording's clock does not run (the dot rests).
    void setSeconds(std::optional<int> seconds);
    QString text() const { return m_text; }
    // Whether the dot pulses now.
    bool isPulsing() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textArea() const;

    DSDot* m_dot = nullptr;
    DSPulse* m_pulse = nullptr;
    QFont m_font;
    QString m_text;
    QStaticText m_staticText;
};

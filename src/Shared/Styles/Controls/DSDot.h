#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A filled circle of one diameter. Its colour is asked for at every paint, so a colour that
// changes shows after update(). It takes no mouse events: clicks reach what it sits on.
class DSDot : public QWidget
{
    Q_OBJECT

public:
    DSDot(int diameter, std::function<QColor()> color, QWidget* parent = nullptr);

    // Draws the dot at this opacity and scale about its centre, as a pulse tells it
    // (DSPulse::drawnBy); a change too small to show draws nothing again.
    void setLook(double opacity, double scale);
    // The plain colour the dot sits on, asked for at every paint: the dot then paints its whole
    // square itself, so a pulse's frame redraws the dot alone and nothing behind it. Only for a dot
    // whose square lies wholly on a fill of that one colour.
    void setBackdrop(std::function<QColor()> backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QColor()> m_color;
    std::function<QColor()> m_backdrop;
    double m_opacity = 1;
    double m_scale = 1;
};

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QColor()> m_color;
};

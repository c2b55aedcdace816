#pragma once

#include <QImage>

#include <memory>

class QPainter;
class QSvgRenderer;

// The picture of the tray item: three white bars over the logo. At rest the bars stand at fixed
// heights over the wings-up logo; while recording they follow a sine wave of `phase` (radians)
// over the wings-down logo. The picture is 22 x 24 points at the primary screen's pixel ratio and
// keeps its colours whatever the panel's theme. The logos are read once, when the icon is made;
// a logo image missing from the resources leaves the bars alone.
class MenuBarIcon
{
public:
    static constexpr int kWidth = 22;
    static constexpr int kHeight = 24;

    MenuBarIcon();
    ~MenuBarIcon();
    MenuBarIcon(const MenuBarIcon&) = delete;
    MenuBarIcon& operator=(const MenuBarIcon&) = delete;

    QImage make(bool isRecording, double phase) const;

private:
    void drawLogo(QPainter& painter, bool isRecording) const;

    std::unique_ptr<QSvgRenderer> m_logoUp;
    std::unique_ptr<QSvgRenderer> m_logoDown;
};

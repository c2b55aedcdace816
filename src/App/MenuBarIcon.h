#pragma once

#include <QImage>

// The picture of the tray item: three white bars over the logo. At rest the bars stand at fixed
// heights over the wings-up logo; while recording they follow a sine wave of `phase` (radians)
// over the wings-down logo. The picture is 22 x 24 points at the primary screen's pixel ratio and
// keeps its colours whatever the panel's theme. A logo image missing from the resources leaves
// the bars alone.
class MenuBarIcon
{
public:
    static constexpr int kWidth = 22;
    static constexpr int kHeight = 24;

    static QImage make(bool isRecording, double phase);
};

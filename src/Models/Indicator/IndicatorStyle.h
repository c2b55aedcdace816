#pragma once

#include "Models/Indicator/OverlayError.h"

#include <QColor>

#include <vector>

// The palette and geometry every overlay surface shares. Sizes are device-independent pixels.
namespace IndicatorStyle {

inline const QColor ink = QColor::fromRgbF(0.067f, 0.067f, 0.067f);
inline const QColor lavender = QColor::fromRgbF(0.486f, 0.439f, 0.753f);
inline const QColor lavenderLight = QColor::fromRgbF(0.722f, 0.686f, 0.918f);
inline const QColor idleDots = QColor::fromRgbF(0.612f, 0.565f, 0.769f);
inline const QColor red = QColor::fromRgbF(0.851f, 0.424f, 0.424f);
inline const QColor amber = QColor::fromRgbF(0.878f, 0.643f, 0.345f);
inline const QColor muted = QColor::fromRgbF(0.561f, 0.561f, 0.627f);

inline constexpr int height = 30;
inline constexpr int circle = 30;
inline constexpr int gap = 8;
inline constexpr int idleWidth = 60;
inline constexpr int listeningWidth = 80;
inline constexpr int timerWidth = 70;
inline constexpr int launchWidth = 80;
inline constexpr int padH = 14;
inline constexpr int panelHeight = 48;

QColor tone(OverlayError::Tone tone);

// The capsule panel's width: the centre plus twice the wider side plus the outer padding, so the
// centre stays centred whatever buttons flank it. Each side counts its items' widths, each with its
// gap.
double capsuleWidth(double centre, const std::vector<double>& left, const std::vector<double>& right);

} // namespace IndicatorStyle

/*
 * Paints the tray picture afresh on each call: a transparent image at the screen's pixel ratio,
 * then the logo, then the bars on top. The geometry is in points measured from the bottom edge and
 * passes through one conversion to QPainter's coordinates. The two logo renderers are the only
 * state; the phase comes from the caller, who advances it to animate the bars.
 */
#include "App/MenuBarIcon.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QtMath>

#include <cmath>

namespace {

const QString kLogoUp = QStringLiteral(":/kestro/logo-up.svg");
const QString kLogoDown = QStringLiteral(":/kestro/logo-down.svg");

constexpr qreal kBarWidth = 4;
constexpr qreal kBarCornerRadius = 1.5;
constexpr qreal kFirstBarX = 3;
constexpr qreal kBarSpacing = 6;
constexpr int kBarCount = 3;

// The height swings between 2 and 9, so around the centre at 13.5 a bar reaches from 9 to 18 at
// its tallest.
constexpr qreal kRecordingMinHeight = 2;
constexpr qreal kRecordingAmplitude = 7;
constexpr qreal kRecordingPhaseShift = 1.1;
constexpr qreal kRecordingCentreY = 13.5;

struct IdleBar
{
    qreal height;
    qreal offset;
};
// The offset lifts the whole bar, so its top stands at 16 + offset: the bars span 11 to 15, 8 to
// 18 and 10 to 17.
constexpr IdleBar kIdleBars[kBarCount] = {{4, -1}, {10, 2}, {7, 1}};
constexpr qreal kIdleBaseY = 16;

// The layout is measured from the bottom edge with y growing upwards; QPainter's y grows downwards
// from the top edge.
QRectF fromBottomUp(qreal x, qreal y, qreal width, qreal height)
{
    return QRectF(x, MenuBarIcon::kHeight - y - height, width, height);
}

QRectF barRect(int index, bool isRecording, double phase)
{
    const qreal x = kFirstBarX + kBarSpacing * index;
    if (isRecording) {
        // abs folds the sine, so the wave repeats every pi. At phase 0 the heights are about 2,
        // 8.2 and 7.7.
        const qreal height = kRecordingMinHeight +
                             kRecordingAmplitude * std::abs(std::sin(phase + kRecordingPhaseShift * index));
        return fromBottomUp(x, kRecordingCentreY - height / 2, kBarWidth, height);
    }
    const IdleBar& bar = kIdleBars[index];
    return fromBottomUp(x, kIdleBaseY - bar.height + bar.offset, kBarWidth, bar.height);
}

std::unique_ptr<QSvgRenderer> loadLogo(const QString& path)
{
    if (!QFile::exists(path)) {
        return nullptr;
    }
    auto logo = std::make_unique<QSvgRenderer>(path);
    // A file that exists but isn't a valid SVG also gives null, which drawLogo skips.
    return logo->isValid() ? std::move(logo) : nullptr;
}

qreal primaryPixelRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

MenuBarIcon::MenuBarIcon() : m_logoUp(loadLogo(kLogoUp)), m_logoDown(loadLogo(kLogoDown)) {}

MenuBarIcon::~MenuBarIcon() = default;

void MenuBarIcon::drawLogo(QPainter& painter, bool isRecording) const
{
    QSvgRenderer* logo = isRecording ? m_logoDown.get() : m_logoUp.get();
    if (!logo) {
        return;
    }
    painter.save();
    logo->render(&painter, fromBottomUp(1, 0, 20, 12));
    painter.restore();
}

QImage MenuBarIcon::make(bool isRecording, double phase) const
{
    const qreal ratio = primaryPixelRatio();
    // Rounded up so that a fractional ratio cuts nothing off: at 1.25 the size is 27.5 x 30, which
    // becomes 28 x 30 pixels.
    QImage image(QSize(qCeil(kWidth * ratio), qCeil(kHeight * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawLogo(painter, isRecording);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int index = 0; index < kBarCount; ++index) {
        painter.drawRoundedRect(barRect(index, isRecording, phase), kBarCornerRadius, kBarCornerRadius);
    }
    return image;
}

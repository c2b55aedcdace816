#include "Features/AgentIsland/AgentFace.h"

#include "Features/AgentIsland/IslandStyle.h"
#include "Models/VoiceLayer/VoiceLayerState.h"
#include "Shared/Panels/AreaLooks.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A part that moved less than this many pixels since the last repaint is not drawn again.
constexpr double visibleStep = 0.25;
// A face whose pose, but for its breath and blink, is this close to where it settles is at rest.
constexpr double restTolerance = 0.02;
constexpr double blinkFramesPerSecond = 60;
constexpr double faceLidMinSize = 40;

// The pose without its breath and blink: what a resting face keeps while it breathes and blinks.
FaceRig::Pose stillPart(FaceRig::Pose pose)
{
    pose.body.y = 0;
    pose.body.r = 0;
    pose.blink = 1;
    return pose;
}

double steadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // Never 0: the rig reads a time of 0 as "no frame yet".
    return 1 + clock.nsecsElapsed() / 1e9;
}

void drawEye(QPainter& p, const FaceRig::Eye& e, double x, double y, double w, double h, QPointF look,
             double blink, double u, bool lids)
{
    p.save();
    const QPointF centre((x + look.x() + e.x) * u, (y + h / 2 + look.y() + e.y) * u);
    p.translate(centre);
    p.rotate(e.r);
    p.scale(e.sx, e.sy * blink);
    const QRectF eye(-w * u / 2, -h * u / 2, w * u, h * u);
    p.setBrush(Qt::white);
    p.drawRoundedRect(eye, eye.width() / 2, eye.width() / 2);
    if (lids) {
        p.setBrush(IslandStyle::hex(0xDCD7F2));
        const double lw = 0.7 * w * u;
        p.drawEllipse(QRectF(-lw / 2, eye.top() + 1.2 * u, lw, std::max(1.5, 4 * u)));
    }
    p.restore();
}

// The smiling or frowning mouth: the lower or upper half of an ellipse with a straight edge.
struct MouthShape
{
    bool frown = false;

    QPainterPath path(double w, double h) const;
};

QPainterPath MouthShape::path(double w, double h) const
{
    QPainterPath outline;
    if (!frown) {
        outline.moveTo(0, 0);
        outline.cubicTo(0, 0.5523 * h, 0.4477 * w / 2, h, w / 2, h);
        outline.cubicTo(1.5523 * w / 2, h, w, 0.5523 * h, w, 0);
    } else {
        outline.moveTo(0, h);
        outline.cubicTo(0, 0.4477 * h, 0.4477 * w / 2, 0, w / 2, 0);
        outline.cubicTo(1.5523 * w / 2, 0, w, 0.4477 * h, w, h);
    }
    outline.closeSubpath();
    return outline;
}

void drawMouth(QPainter& p, const FaceRig::Mouth& m, QPointF look, double u)
{
    const double w = m.w * u;
    const double h = m.h * u;
    const QRectF box(48 * u + (0.5 * look.x() + m.x) * u - w / 2, 70 * u + (0.4 * look.y() + m.y) * u,
                     std::max(w, 1.0), std::max(h, 1.0));
    const QColor light = IslandStyle::lavenderLight();
    p.save();
    p.translate(box.topLeft());
    const QRectF r(0, 0, box.width(), box.height());
    switch (m.shape) {
    case FaceRig::MouthKind::smile:
    case FaceRig::MouthKind::frown:
        p.fillPath(MouthShape{m.shape == FaceRig::MouthKind::frown}.path(r.width(), r.height()), light);
        break;
    case FaceRig::MouthKind::o:
        p.setBrush(light);
        p.drawEllipse(r);
        break;
    case FaceRig::MouthKind::open: {
        const double line = std::max(1.5, 2.4 * u);
        p.setBrush(IslandStyle::hex(0x111111));
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(light, line));
        p.drawEllipse(r.adjusted(line / 2, line / 2, -line / 2, -line / 2));
        break;
    }
    case FaceRig::MouthKind::line:
        p.setBrush(light);
        p.drawRoundedRect(r, std::min(r.width(), r.height()) / 2, std::min(r.width(), r.height()) / 2);
        break;
    }
    p.restore();
}

void drawHand(QPainter& p, const FaceRig::Pose& pose, double u)
{
    struct Place
    {
        double x, y, r;
    };
    const Place place = [&]() -> Place {
        switch (pose.hand) {
        case FaceRig::Hand::wave:
            return {76, 46, 0};
        case FaceRig::Hand::ear:
            return {94, 28, -35};
        case FaceRig::Hand::chin:
            return {58, 66, 22};
        case FaceRig::Hand::none:
            break;
        }
        return {76, 60, 0};
    }();
    p.save();
    p.setOpacity(pose.handOpacity);
    p.translate(place.x * u, (place.y + pose.handY) * u);
    const QPointF wrist(0.5 * 22 * u, 0.9 * 26 * u);
    p.translate(wrist);
    p.rotate(place.r + pose.handR);
    p.translate(-wrist);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2 * u, 12 * u, 16 * u, 14 * u), 5 * u, 5 * u);
    const bool chin = pose.hand == FaceRig::Hand::chin;
    if (chin) {
        // The fingers curl under the chin: squashed about 60 % down their 15-unit height.
        p.translate(0, 5 * u + 0.6 * 15 * u);
        p.scale(1, 0.55);
        p.translate(0, -0.6 * 15 * u);
    }
    const double fingers[5][5] = {{2.5, 3, 3.6, 12, 0},
                                  {6.8, 0, 3.6, 15, 0},
                                  {11.1, 1, 3.6, 14, 0},
                                  {15.2, 4, 3.4, 11, 0},
                                  {-2, 13, 3.6, 10, -40}};
    for (const auto& f : fingers) {
        p.save();
        p.translate((f[0] + f[2] / 2) * u, (f[1] + f[3]) * u);
        p.rotate(f[4]);
        const QRectF finger(-f[2] * u / 2, -f[3] * u, f[2] * u, f[3] * u);
        p.drawRoundedRect(finger, finger.width() / 2, finger.width() / 2);
        p.restore();
    }
    p.restore();
}

void drawDots(QPainter& p, double dots, double t, double u)
{
    p.save();
    p.setOpacity(dots);
    p.setBrush(IslandStyle::lavender());
    for (int i = 0; i < 3; ++i) {
        const double phase = std::fmod((t - 0.2 * i) / 1.2, 1.0);
        const double hop = -2 * u * std::sin(std::numbers::pi * phase);
        p.drawEllipse(QRectF(74 * u + i * 8 * u, 6 * u + hop, 5 * u, 5 * u));
    }
    p.restore();
}

} // namespace

AgentFace::AgentFace(int size, bool withHand, QWidget* parent)
    : AgentFace(size, withHand, FaceRig(), &steadySeconds, parent)
{}

AgentFace::AgentFace(int size, bool withHand, FaceRig rig, Clock clock, QWidget* parent)
    : QWidget(parent), m_rig(std::move(rig)), m_clock(std::move(clock)), m_withHand(withHand)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFaceSize(size);
    m_frames.setInterval(frameMs);
    connect(&m_frames, &QTimer::timeout, this, &AgentFace::tick);
}

AgentFace::~AgentFace() = default;

void AgentFace::setFaceSize(int size)
{
    m_size = size;
    setFixedSize(size, size);
    m_restBase.reset();
    m_restLook.reset();
    update();
}

void AgentFace::setWindowLooks(std::unique_ptr<WindowLooks> looks)
{
    if (!looks) {
        m_looks.reset();
        return;
    }
    m_looks = std::make_unique<AreaLooks>(
        std::move(looks), [this](const QRect& area, int look) { return renderedLook(area, look); });
}

FaceEmotion AgentFace::forPhase(int islandPhase, bool dropTargeted)
{
    if (dropTargeted)
        return FaceEmotion::surprised;
    switch (IslandPhase(islandPhase)) {
    case IslandPhase::listening:
        return FaceEmotion::listening;
    case IslandPhase::waiting:
    case IslandPhase::thinking:
        return FaceEmotion::thinking;
    case IslandPhase::speaking:
        return FaceEmotion::speaking;
    case IslandPhase::idle:
    case IslandPhase::sending:
    case IslandPhase::yourTurn:
        break;
    }
    return FaceEmotion::idle;
}

void AgentFace::setEmotion(FaceEmotion emotion)
{
    if (emotion == m_emotion)
        return;
    m_emotion = emotion;
    // A new expression moves at once, whatever the face was resting in.
    if (m_frames.isActive())
        m_frames.start(frameMs);
}

double AgentFace::visibleChange(const FaceRig::Pose& a, const FaceRig::Pose& b, double size)
{
    const double u = size / 100;
    const auto eye = [](const FaceRig::Eye& p, const FaceRig::Eye& q, double height) {
        return std::max({std::abs(p.sx - q.sx) * 13, std::abs(p.sy - q.sy) * height,
                         std::abs(p.r - q.r) * std::numbers::pi / 180 * height / 2, std::abs(p.x - q.x),
                         std::abs(p.y - q.y)});
    };
    // Angles become the arc they sweep at the face's edge.
    const double turn = std::numbers::pi / 180 * 50;
    const double units = std::max(
        {eye(a.L, b.L, 32 * a.blink), eye(a.R, b.R, 40 * a.blink), std::abs(a.blink - b.blink) * 40,
         std::abs(a.look.x() - b.look.x()), std::abs(a.look.y() - b.look.y()), std::abs(a.body.x - b.body.x),
         std::abs(a.body.y - b.body.y), std::abs(a.body.r - b.body.r) * turn, std::abs(a.mouth.w - b.mouth.w),
         std::abs(a.mouth.h - b.mouth.h), std::abs(a.mouth.x - b.mouth.x), std::abs(a.mouth.y - b.mouth.y),
         std::abs(a.handY - b.handY), std::abs(a.handR - b.handR) * std::numbers::pi / 180 * 26,
         std::abs(a.handOpacity - b.handOpacity) * 26, std::abs(a.dots - b.dots) * 15});
    const bool swapped = a.mouth.shape != b.mouth.shape || (a.hand != b.hand && a.handOpacity > 0.01);
    return swapped ? size : units * u;
}

void AgentFace::tick()
{
    const double before = m_t;
    m_t = m_clock();
    const FaceRig::Pose pose = m_rig.stepTo(m_emotion, m_t);
    // How fast the drawing moves, in pixels a second, from the last look at it.
    const double elapsed = std::max(m_t - before, 1.0 / 60);
    // The fastest recent speed, halving every half second, so a motion that turns back is not
    // taken for rest at its turning point. Blinks are left out: they come on their own schedule.
    m_looked.blink = pose.blink;
    m_speed =
        std::max(visibleChange(pose, m_looked, m_size) / elapsed, m_speed * std::pow(0.5, elapsed / 0.5));
    m_looked = pose;
    // The thinking dots hop on the clock itself, so they move on every frame they are drawn in.
    const bool hopping = pose.dots > 0.01;
    if (const std::optional<int> look = restingLookFor(pose)) {
        if (look != m_restLook) {
            m_restLook = look;
            m_painted = pose;
            showRestingLook();
        }
    } else if (m_restLook || hopping || visibleChange(pose, m_painted, m_size) >= visibleStep) {
        m_restLook.reset();
        m_painted = pose;
        ++m_repaints;
        update();
    }
    if (!m_frames.isActive())
        return;
    if (hopping || m_rig.isBlinking()) {
        lookAgainIn(frameMs);
        return;
    }
    // Look again when the drawing will have moved by a visible step and in time for the next blink;
    // at least four times a second unless the pointer tells of its moves itself.
    const int longest = m_pointerReportsMoves ? quietMs : restMs;
    const double untilStep = m_speed > 0 ? 1000 * visibleStep / m_speed : longest;
    const int toBlink = int(m_rig.secondsToNextBlink() * 1000);
    lookAgainIn(std::clamp(int(std::min<double>(untilStep, longest)), frameMs,
                           std::max(frameMs, std::min(longest, toBlink))));
}

// The running clock keeps its pace when the wait stays the same: set again, it would be stopped
// and started on every look.
void AgentFace::lookAgainIn(int ms)
{
    if (m_frames.interval() != ms)
        m_frames.setInterval(ms);
}

int AgentFace::breathSteps() const
{
    return std::max(1, int(std::lround(FaceRig::breathRise * m_size / 100 / visibleStep)));
}

std::optional<int> AgentFace::restingLookFor(const FaceRig::Pose& pose)
{
    if (m_emotion != FaceEmotion::idle) {
        m_restBase.reset();
        return std::nullopt;
    }
    const FaceRig::Pose settled = stillPart(m_rig.target());
    if (!m_restBase || visibleChange(settled, *m_restBase, m_size) >= restTolerance) {
        // A new resting pose: the looks of the last one show it no more.
        m_restBase = settled;
        if (m_looks)
            m_looks->invalidate();
    }
    if (visibleChange(stillPart(pose), *m_restBase, m_size) >= restTolerance)
        return std::nullopt;
    const int steps = breathSteps();
    const int breath = std::clamp(int(std::lround(pose.body.y * m_size / 100 / visibleStep)), -steps, steps);
    const int blink = m_rig.isBlinking()
                          ? std::clamp(int(std::lround(m_rig.secondsIntoBlink() * blinkFramesPerSecond)), 0,
                                       blinkFrames - 1)
                          : 0;
    return (breath + steps) * blinkFrames + blink;
}

FaceRig::Pose AgentFace::restingPose(int look) const
{
    FaceRig::Pose pose = *m_restBase;
    const double rise = (look / blinkFrames - breathSteps()) * visibleStep * 100 / m_size;
    pose.body.y = rise;
    pose.body.r = rise * FaceRig::breathTilt / FaceRig::breathRise;
    pose.blink = FaceRig::blinkAt((look % blinkFrames) / blinkFramesPerSecond);
    return pose;
}

// Copies the look from the kept ones where it can; otherwise draws it.
void AgentFace::showRestingLook()
{
    const QWidget* host = window();
    const QWindow* shown = host->windowHandle();
    if (m_looks && shown && isVisible()) {
        const QRect area = QRect(mapTo(host, QPoint()), size()).intersected(host->rect());
        if (m_looks->show(*shown, area, *m_restLook, lookCount()))
            return;
    }
    ++m_repaints;
    update();
}

QImage AgentFace::renderedLook(const QRect& area, int look)
{
    m_renderLook = look;
    QImage picture = AreaLooks::drawnBy(*window(), area);
    m_renderLook.reset();
    return picture;
}

void AgentFace::pointerMoved()
{
    if (m_frames.isActive() && m_frames.remainingTime() > frameMs)
        m_frames.start(frameMs);
}

void AgentFace::paintEvent(QPaintEvent* event)
{
    if (m_looks)
        m_looks->painted(event->region().translated(mapTo(window(), QPoint())));
    const std::optional<int> look = m_renderLook ? m_renderLook : m_restLook;
    const FaceRig::Pose pose = look ? restingPose(*look) : m_rig.current();
    const double u = m_size / 100.0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF pivot(0.5 * m_size, 0.6 * m_size);
    p.translate(pose.body.x * u, pose.body.y * u);
    p.translate(pivot);
    p.rotate(pose.body.r);
    p.translate(-pivot);
    const bool lids = m_size > faceLidMinSize;
    drawEye(p, pose.L, 33, 30, 13, 32, pose.look, pose.blink, u, lids);
    drawEye(p, pose.R, 63, 24, 13, 40, pose.look, pose.blink, u, lids);
    drawMouth(p, pose.mouth, pose.look, u);
    if (m_withHand && pose.handOpacity > 0.01)
        drawHand(p, pose, u);
    if (pose.dots > 0.01)
        drawDots(p, pose.dots, m_t, u);
}

void AgentFace::mousePressEvent(QMouseEvent*)
{
    emit tapped();
}

void AgentFace::showEvent(QShowEvent*)
{
    m_frames.start(frameMs);
    tick();
}

void AgentFace::hideEvent(QHideEvent*)
{
    m_frames.stop();
    if (m_looks)
        m_looks->invalidate();
}

/*
 * Turns an emotion and a running clock in seconds into the face's pose, frame by frame. The pose
 * function computes a target from its arguments alone; advance then eases the remembered pose
 * towards it, so a change of emotion blends instead of jumping. Callers enter through step, or
 * through stepTo when frames may have been missed, and both read the pointer for the gaze. The
 * last time, the emotion's start and the blink timer carry over between calls, so one rig needs
 * one clock that moves forward.
 */
#include "Features/AgentIsland/FaceRig.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

double clampUnit(double v)
{
    return std::max(-1.0, std::min(1.0, v));
}

FaceRig::Eye eye(double sx, double sy, double r, double x, double y)
{
    return {sx, sy, r, x, y};
}

FaceRig::Mouth mouth(double w, double h, double y, double x, FaceRig::MouthKind shape)
{
    return {w, h, y, x, shape};
}

double approach(double value, double target, double k)
{
    return value + (target - value) * k;
}

FaceRig::Eye lerp(const FaceRig::Eye& a, const FaceRig::Eye& b, double f)
{
    return {approach(a.sx, b.sx, f), approach(a.sy, b.sy, f), approach(a.r, b.r, f), approach(a.x, b.x, f),
            approach(a.y, b.y, f)};
}

} // namespace

FaceRig::FaceRig()
    : FaceRig([] { return QRandomGenerator::global()->generateDouble(); }, &FaceRig::desktopPointer)
{}

FaceRig::FaceRig(Random random, Pointer pointer) : m_random(std::move(random)), m_pointer(std::move(pointer))
{
    // Shifts the sway by up to ten seconds, so that faces sharing a clock don't move in unison.
    m_phaseShift = 10 * m_random();
}

QPointF FaceRig::desktopPointer()
{
    return onScreen(QCursor::pos());
}

// Maps a desktop point to x from -1 to 1 across the primary screen and y from 0 at its top to 1 at
// its bottom. On a 1920 by 1080 screen at the origin, (1440, 270) gives (0.5, 0.25). Points on
// other screens are clamped.
QPointF FaceRig::onScreen(QPointF p)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRectF frame = screen->geometry();
    return {clampUnit((p.x() - frame.center().x()) / (0.5 * frame.width())),
            clampUnit((p.y() - frame.top()) / frame.height())};
}

// t drives the endless motions, while s, the seconds since the emotion began, drives the ones that
// die away.
FaceRig::Pose FaceRig::pose(FaceEmotion emotion, double t, double s, QPointF mouse)
{
    const double b = std::sin(1.4 * t);
    const double a1 = std::abs(0.6 * std::sin(5.2 * t) + 0.3 * std::sin(12 * t) + 0.1 * std::sin(20.3 * t));
    const double a2 = std::abs(0.7 * std::sin(9 * t) + 0.3 * std::sin(13.7 * t));
    const double p = std::pow(std::abs(std::sin(4.2 * t)), 1.6);
    // Both fade with s: q starts at 1.15 and settles at 1, w starts at 0 and shakes ever less
    // around it.
    const double q = 1 + 0.15 * std::exp(-3 * s) * std::cos(12 * s);
    const double w = 2.5 * std::exp(-1.6 * s) * std::sin(28 * s);

    // The base pose follows the pointer and breathes; each case replaces only what differs, so
    // idle keeps it whole.
    Pose pose;
    pose.L = eye(1, 1, -3, 0, 0);
    pose.R = eye(1, 1, 4, 0, 0);
    pose.look = {3 * mouse.x(), 2.5 * mouse.y()};
    pose.body = {0, breathRise * b, breathTilt * b};
    switch (emotion) {
    case FaceEmotion::idle:
        break;
    case FaceEmotion::listening:
        pose.L = eye(1, 1 + 0.08 * a1, -12, 0, 0);
        pose.R = eye(1, 1 + 0.1 * a1, -5, 0, 0);
        pose.look = {-3, 1};
        pose.body.r = -5;
        pose.mouth = mouth(6, 6, 1, -1, MouthKind::o);
        pose.hand = Hand::ear;
        break;
    case FaceEmotion::thinking:
        pose.L = eye(1, 0.7, -3, 0, 3);
        pose.R = eye(1, 1.02, 4, 0, 0);
        pose.look = {4 + std::sin(0.9 * t), -6};
        pose.body.r = 3;
        pose.mouth = mouth(9, 2.5, 1, 2, MouthKind::line);
        pose.hand = Hand::chin;
        pose.dots = 1;
        break;
    case FaceEmotion::speaking:
        pose.body = {0, -1.4 * std::sin(3.2 * t), 1.5 * std::sin(3.2 * t)};
        pose.mouth = mouth(10 + 3 * a2, 3 + 9 * a2, 1, 0, MouthKind::open);
        break;
    case FaceEmotion::happy:
        pose.L = eye(1.05, 0.38, -14, 0, 6);
        pose.R = eye(1.05, 0.38, 14, 0, 6);
        pose.look = {0, 0};
        pose.body.y = -10 * p;
        pose.mouth = mouth(20, 10, -1, 0, MouthKind::smile);
        pose.hand = Hand::wave;
        pose.handY = -6 * p;
        pose.handR = 16 * std::sin(9 * t);
        break;
    case FaceEmotion::surprised:
        pose.L = eye(1.08, 1.25 * q, 0, -1, -4);
        pose.R = eye(1.08, 1.22 * q, 0, 1, -4);
        pose.look = {0, -1};
        pose.body.y = -2;
        pose.mouth = mouth(8, 8, 2, 0, MouthKind::o);
        break;
    case FaceEmotion::error:
        pose.L = eye(1, 0.9, 16, 0, 4);
        pose.R = eye(1, 0.92, -16, 0, 4);
        pose.look = {0, 3};
        pose.body.x = w;
        pose.body.r = 4 + w;
        pose.mouth = mouth(12, 5, 3, 0, MouthKind::frown);
        break;
    case FaceEmotion::sleeping:
        pose.L = eye(1, 0.1, 0, 0, 8);
        pose.R = eye(1, 0.1, 0, 0, 8);
        pose.look = {0, 0};
        pose.body = {0, 1.4 * std::sin(0.7 * t), 3};
        pose.mouth = mouth(6, 2.5, 2, 0, MouthKind::line);
        break;
    }
    return pose;
}

FaceRig::Pose FaceRig::step(FaceEmotion emotion, double t)
{
    return advance(emotion, t, m_pointer());
}

// A single advance covers at most longestStep, so a longer gap is replayed in steps of that size,
// ending exactly at t. Time beyond longestCatchUp is skipped, which bounds the loop. The pointer
// is read once for the whole replay.
FaceRig::Pose FaceRig::stepTo(FaceEmotion emotion, double t)
{
    if (m_lastT == 0 || t - m_lastT <= longestStep)
        return step(emotion, t);
    const QPointF mouse = m_pointer();
    for (double at = std::max(m_lastT, t - longestCatchUp) + longestStep; at < t; at += longestStep)
        advance(emotion, at, mouse);
    return advance(emotion, t, mouse);
}

FaceRig::Pose FaceRig::advance(FaceEmotion emotion, double t, QPointF mouse)
{
    if (m_lastEmotion != emotion) {
        m_lastEmotion = emotion;
        m_emotionStart = t;
    }
    // A last time of 0 means no frame yet and counts as one sixtieth of a second. A clock running
    // backwards gives 0, which leaves the pose where it is.
    const double dt = m_lastT == 0 ? 1.0 / 60 : std::min(longestStep, std::max(0.0, t - m_lastT));
    m_lastT = t;
    // The shift goes into t only, so s still starts at 0 on a change of emotion.
    m_target = pose(emotion, t + m_phaseShift, t - m_emotionStart, mouse);
    const Pose& target = m_target;

    m_blinkT += dt;
    if (m_blinkT > m_blinkNext) {
        m_blinkT = 0;
        // The next blink starts 1.8 to 5.2 seconds after this one.
        m_blinkNext = 1.8 + 3.4 * m_random();
    }
    const double frames = 60 * dt;
    // Rates are the share of the distance covered in a sixtieth of a second, converted to the real
    // step. At 0.3, one step of a thirtieth covers 1 - 0.7 * 0.7 = 0.51, the same as two single
    // frames.
    const auto k = [frames](double rate) { return 1 - std::pow(1 - rate, frames); };
    const bool lively = emotion == FaceEmotion::listening || emotion == FaceEmotion::speaking;
    const bool brisk = emotion == FaceEmotion::happy || emotion == FaceEmotion::error;
    const double eyes = k(lively ? 0.3 : 0.12);
    m_cur.L = lerp(m_cur.L, target.L, eyes);
    m_cur.R = lerp(m_cur.R, target.R, eyes);
    const double body = k(brisk ? 0.35 : 0.12);
    m_cur.body = {approach(m_cur.body.x, target.body.x, body), approach(m_cur.body.y, target.body.y, body),
                  approach(m_cur.body.r, target.body.r, body)};
    const double look = k(0.08);
    m_cur.look = {approach(m_cur.look.x(), target.look.x(), look),
                  approach(m_cur.look.y(), target.look.y(), look)};
    const double lips = k(emotion == FaceEmotion::speaking ? 0.5 : 0.12);
    // The mouth's size and place ease, but its shape can't be blended and switches at once.
    m_cur.mouth = {approach(m_cur.mouth.w, target.mouth.w, lips),
                   approach(m_cur.mouth.h, target.mouth.h, lips),
                   approach(m_cur.mouth.y, target.mouth.y, lips),
                   approach(m_cur.mouth.x, target.mouth.x, lips), target.mouth.shape};
    // The last hand is kept when the target has none, so it can fade out through its opacity.
    if (target.hand != Hand::none)
        m_cur.hand = target.hand;
    m_cur.handY = approach(m_cur.handY, target.handY, k(0.25));
    m_cur.handR = approach(m_cur.handR, target.handR, k(0.3));
    m_cur.handOpacity = approach(m_cur.handOpacity, target.hand != Hand::none ? 1.0 : 0.0, k(0.15));
    m_cur.dots = approach(m_cur.dots, target.dots, k(0.1));
    // These emotions set the eyes' height themselves, so blinking is held off; its timer runs on.
    const bool openEyed = emotion == FaceEmotion::happy || emotion == FaceEmotion::sleeping ||
                          emotion == FaceEmotion::surprised;
    m_cur.blink = openEyed ? 1 : blinkAt(m_blinkT);
    return m_cur;
}

// Gives 1 for open eyes, falling evenly to 0.1 halfway through the blink and rising back to 1 at
// blinkSeconds; a quarter of the way in it is 0.55.
double FaceRig::blinkAt(double secondsIn)
{
    const double half = blinkSeconds / 2;
    const double m = secondsIn < blinkSeconds ? std::max(0.0, 1 - std::abs(secondsIn - half) / half) : 0.0;
    return 1 - 0.9 * m;
}

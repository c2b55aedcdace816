#pragma once

#include "Features/Indicator/CapsuleItem.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// One thing the capsule row shows: a centre pill, a round button, a stop button or the meeting
// timer, as the row built it from the model at its last redraw. Each centre look is an element of
// its own, so a change of look replaces the pill instead of stretching it.
struct CapsuleElement
{
    enum class Id
    {
        IdlePill,
        ConnectingPill,
        ListeningPill,
        ProcessingPill,
        DonePill,
        ErrorPill,
        MeetingPill,
        LaunchPill,
        AgentPill,
        MicButton,
        AppButton,
        AgentButton,
        AgentSwitchButton,
        AgentMuteButton,
        ScreenButton,
        SecretaryButton,
        ListeningStop,
        MeetingStop,
        AgentStop,
        Timer,
    };

    enum class Shape
    {
        Capsule,
        Disc,
    };

    // What makes the element change on its own: nothing, the 30 Hz frame clock, a pulse ring's
    // looks (seven a second) or the timer's half-second ticks. A pill that changes every frame
    // changes only in its flat middle, between its round ends (a wave's bars, the dots).
    enum class Motion
    {
        Still,
        Frames,
        Pulse,
        Ticks,
    };

    // Draws the element into its layout frame; `time` is seconds since 1 January 2001.
    using Paint = std::function<void(QPainter& painter, const QRectF& frame, double time)>;

    Id id = Id::IdlePill;
    QSizeF size;
    // Where the row placed it, in the row's coordinates.
    QRectF frame;
    Shape shape = Shape::Disc;
    // The scale it grows from while it fades in (and shrinks to while it fades out); 1 only fades.
    double enterScale = 1;
    // Round buttons grow while the pointer is over them.
    std::optional<CapsuleItem> item;
    // Plain text; empty for none.
    QString help;
    // None for elements that take no clicks.
    std::function<void()> action;
    Motion motion = Motion::Still;
    Paint paint;
};

#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class RecordingOverlayModel;

// Where the overlay panels stand on a screen and how large the capsule panel is. Coordinates are
// Qt's global ones (y grows downwards); `screen` is a screen's whole geometry and `available` the
// part that docks and panels leave free.
//
// The capsule sits on a base line 16 pixels above the bottom of the available area (above a dock at
// the bottom, else above the screen's bottom edge), centred horizontally; panels above it keep a
// 10-pixel gap to the capsule. While a full-screen application is in front it covers the dock, so
// the base line drops to 16 pixels above the screen's bottom edge. Every frame is clamped into the
// area it may use (the available area, or the whole screen in front of a full-screen application),
// so a panel never reaches under a dock or off a small screen.
class OverlayPlacement
{
public:
    static constexpr int kBottomInset = 16;
    static constexpr int kGapAboveCapsule = 10;

    // The available area above the docks that stand in its lower half without reserving room of
    // their own (a desktop panel that hides when a window covers it): its bottom is raised to the
    // highest top among them. Docks outside the area change nothing.
    static QRect clearOfDocks(const QRect& available, const QList<QRect>& docks);

    // Whether a dock below the available area shows: the area leaves room at the screen's bottom
    // edge and no full-screen application covers it.
    static bool dockVisible(const QRect& screen, const QRect& available, bool fullScreenInFront);

    // The y of the line the capsule's lower edge rests on.
    static int baseLine(const QRect& screen, const QRect& available, bool fullScreenInFront);

    // The capsule panel's frame. A panel of the capsule row's height is lowered so that the capsule
    // centred in it, not the panel, rests on the base line.
    static QRect capsuleFrame(const QSize& size, const QRect& screen, const QRect& available,
                              bool fullScreenInFront);

    // The frame of a panel above the capsule whose content starts `shadowPad` inside its edges.
    static QRect frameAboveCapsule(const QSize& size, int shadowPad, const QRect& screen,
                                   const QRect& available, bool fullScreenInFront);

    // The recording capsule, wider in a meeting (stop button left, timer right).
    static QSize smallSize(const RecordingOverlayModel& model);
    // The idle bubble with its optional buttons, or the agent capsule while the agent is active.
    static QSize bubbleSize(const RecordingOverlayModel& model);

private:
    static QRect clamped(const QRect& frame, const QRect& screen, const QRect& available,
                         bool fullScreenInFront);
};

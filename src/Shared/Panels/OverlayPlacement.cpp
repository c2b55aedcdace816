/*
 * Works out panel frames and capsule sizes from the rectangles and model it is given, and stores
 * nothing. Both frame methods take their height on the screen from baseLine() and their horizontal
 * centre from the available area, then pass through clamped() as the last step. The sizes come
 * from the widths of the buttons the model's state calls for, so a caller asks for a size first
 * and then for the frame around it.
 */
#include "Shared/Panels/OverlayPlacement.h"

#include "Models/Indicator/IndicatorStyle.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Shared/Panels/OverlayPanel.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// QRect::bottom() is y + height - 1, so the edge is computed here instead: y 0 with height 1080
// gives 1080, not 1079, and heights can be subtracted from it directly.
int bottomEdge(const QRect& rect)
{
    return rect.y() + rect.height();
}

int centredLeft(const QRect& area, int width)
{
    // The halves are taken as doubles and rounded once at the end: width 301 in an area 1920 wide
    // at x 0 gives 960 - 150.5 = 809.5, so 810.
    return static_cast<int>(std::lround(area.x() + area.width() / 2.0 - width / 2.0));
}

// In whole pixels.
int wholeCapsuleWidth(double centre, const std::vector<double>& left, const std::vector<double>& right)
{
    // Rounded up, so a fractional width never cuts the capsule's edge.
    return qCeil(IndicatorStyle::capsuleWidth(centre, left, right));
}

} // namespace

QRect OverlayPlacement::clearOfDocks(const QRect& available, const QList<QRect>& docks)
{
    int bottom = bottomEdge(available);
    for (const QRect& dock : docks) {
        // With an area from 0 to 1040 the centre is at 519: a dock starting at 1000 lowers the
        // height to 1000, while one starting at 0 is skipped as a top panel.
        if (!dock.intersects(available) || dock.y() <= available.center().y()) {
            continue;
        }
        bottom = std::min(bottom, dock.y());
    }
    return QRect(available.x(), available.y(), available.width(), bottom - available.y());
}

bool OverlayPlacement::dockVisible(const QRect& screen, const QRect& available, bool fullScreenInFront)
{
    return !fullScreenInFront && bottomEdge(available) < bottomEdge(screen);
}

int OverlayPlacement::baseLine(const QRect& screen, const QRect& available, bool fullScreenInFront)
{
    const bool dockBelow = dockVisible(screen, available, fullScreenInFront);
    // On a screen 1080 high with 1040 available the line is at 1024, and at 1064 behind a
    // full-screen application.
    return (dockBelow ? bottomEdge(available) : bottomEdge(screen)) - kBottomInset;
}

QRect OverlayPlacement::capsuleFrame(const QSize& size, const QRect& screen, const QRect& available,
                                     bool fullScreenInFront)
{
    int lower = baseLine(screen, available, fullScreenInFront);
    // The row is recognised by its height alone. Half of the panel's extra height then hangs below
    // the base line.
    if (size.height() == IndicatorStyle::panelHeight) {
        lower += (IndicatorStyle::panelHeight - IndicatorStyle::height) / 2;
    }
    const QRect frame(centredLeft(available, size.width()), lower - size.height(), size.width(),
                      size.height());
    return clamped(frame, screen, available, fullScreenInFront);
}

QRect OverlayPlacement::frameAboveCapsule(const QSize& size, int shadowPad, const QRect& screen,
                                          const QRect& available, bool fullScreenInFront)
{
    const int capsuleTop = baseLine(screen, available, fullScreenInFront) - IndicatorStyle::height;
    // The pad is added back because that margin holds no content: with a pad of 20 the panel
    // reaches 10 pixels below the capsule's top, yet its content ends 10 pixels above it.
    const int lower = capsuleTop - kGapAboveCapsule + shadowPad;
    const QRect frame(centredLeft(available, size.width()), lower - size.height(), size.width(),
                      size.height());
    return clamped(frame, screen, available, fullScreenInFront);
}

QSize OverlayPlacement::smallSize(const RecordingOverlayModel& model)
{
    using namespace IndicatorStyle;
    const int width = model.meetingMode() ? wholeCapsuleWidth(listeningWidth, {circle}, {timerWidth, circle})
                                          : wholeCapsuleWidth(listeningWidth, {}, {circle});
    return {width, panelHeight};
}

QSize OverlayPlacement::bubbleSize(const RecordingOverlayModel& model)
{
    using namespace IndicatorStyle;
    if (model.isAgentActive()) {
        return {wholeCapsuleWidth(launchWidth, {circle, circle}, {circle}), panelHeight};
    }
    std::vector<double> left;
    if (model.focusedApp()) {
        left.push_back(circle);
    }
    // A button takes up room only when its handler is set, so setting or clearing a handler
    // changes the size.
    if (model.onAgentTapped) {
        left.push_back(circle);
    }
    const std::vector<double> right =
        model.onSecretaryTapped ? std::vector<double>{circle} : std::vector<double>{};
    return {wholeCapsuleWidth(idleWidth, left, right), panelHeight};
}

QRect OverlayPlacement::clamped(const QRect& frame, const QRect& screen, const QRect& available,
                                bool fullScreenInFront)
{
    // A full-screen application covers the docks, so the whole screen is the panels' room then.
    return OverlayPanel::clampedTo(frame, available.isEmpty() || fullScreenInFront ? screen : available);
}

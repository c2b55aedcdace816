#include "Services/Overlay/OverlayPlacement.h"

#include "Features/Indicator/Model/IndicatorStyle.h"
#include "Features/Indicator/Model/RecordingOverlayModel.h"
#include "Features/Indicator/OverlayPanel.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

int bottomEdge(const QRect& rect)
{
    return rect.y() + rect.height();
}

int centredLeft(const QRect& area, int width)
{
    return static_cast<int>(std::lround(area.x() + area.width() / 2.0 - width / 2.0));
}

int sideWidth(const std::vector<int>& items)
{
    return std::accumulate(items.begin(), items.end(), 0,
                           [](int sum, int item) { return sum + item + IndicatorStyle::gap; });
}

} // namespace

bool OverlayPlacement::dockVisible(const QRect& screen, const QRect& available, bool fullScreenInFront)
{
    return !fullScreenInFront && bottomEdge(available) < bottomEdge(screen);
}

int OverlayPlacement::baseLine(const QRect& screen, const QRect& available, bool fullScreenInFront)
{
    const bool dockBelow = dockVisible(screen, available, fullScreenInFront);
    return (dockBelow ? bottomEdge(available) : bottomEdge(screen)) - kBottomInset;
}

QRect OverlayPlacement::capsuleFrame(const QSize& size, const QRect& screen, const QRect& available,
                                     bool fullScreenInFront)
{
    int lower = baseLine(screen, available, fullScreenInFront);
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
    const int lower = capsuleTop - kGapAboveCapsule + shadowPad;
    const QRect frame(centredLeft(available, size.width()), lower - size.height(), size.width(),
                      size.height());
    return clamped(frame, screen, available, fullScreenInFront);
}

int OverlayPlacement::capsuleWidth(int centre, const std::vector<int>& left, const std::vector<int>& right)
{
    return centre + 2 * std::max(sideWidth(left), sideWidth(right)) + 2 * IndicatorStyle::padH;
}

QSize OverlayPlacement::smallSize(const RecordingOverlayModel& model)
{
    using namespace IndicatorStyle;
    const int width = model.meetingMode() ? capsuleWidth(listeningWidth, {circle}, {timerWidth, circle})
                                          : capsuleWidth(listeningWidth, {}, {circle});
    return {width, panelHeight};
}

QSize OverlayPlacement::bubbleSize(const RecordingOverlayModel& model)
{
    using namespace IndicatorStyle;
    if (model.isAgentActive()) {
        return {capsuleWidth(launchWidth, {circle, circle}, {circle}), panelHeight};
    }
    std::vector<int> left;
    if (model.focusedApp()) {
        left.push_back(circle);
    }
    if (model.onAgentTapped) {
        left.push_back(circle);
    }
    const std::vector<int> right = model.onSecretaryTapped ? std::vector<int>{circle} : std::vector<int>{};
    return {capsuleWidth(idleWidth, left, right), panelHeight};
}

QRect OverlayPlacement::clamped(const QRect& frame, const QRect& screen, const QRect& available,
                                bool fullScreenInFront)
{
    // A full-screen application covers the docks, so the whole screen is the panels' room then.
    return OverlayPanel::clampedTo(frame, available.isEmpty() || fullScreenInFront ? screen : available);
}

/*
 * Pins down the overlay's geometry as plain arithmetic on rectangles, with no window opened. The
 * parameterized suites feed a screen, its available area and a panel size to capsuleFrame and
 * compare the whole resulting frame, once with the desktop in view and once behind a full-screen
 * application. The remaining tests cover the steps around it: trimming the area by docks, deciding
 * whether a dock counts, placing panels above the capsule, and choosing the capsule's width from
 * the model. Coordinates are those of the whole desktop, so a screen's origin may be negative.
 */
#include "Shared/Panels/OverlayPlacement.h"
#include "CompanionStates.h"

#include "Models/Indicator/RecordingOverlayModel.h"

#include <gtest/gtest.h>

#include <QList>

// Found by argument-dependent lookup, so failures show rectangles rather than bytes.
void PrintTo(const QRect& rect, std::ostream* out);
// Writes position, then size, so the first dock case reads "868,955 184x48".
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

// One layout and the frame expected for it. Both suites share the type, because the same screen
// and area give different frames with and without a full-screen application.
struct PlacementCase
{
    const char* name;
    QRect screen;
    // The part of the screen left over by panels that reserve room, in the same desktop
    // coordinates as screen.
    QRect available;
    QSize size;
    // The expected frame of the whole panel, including the transparent 9 pixels above and below a
    // 48-high capsule.
    QRect capsule;

    friend void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }
};

class CapsulePlacementTest : public ::testing::TestWithParam<PlacementCase>
{};

class FullScreenPlacementTest : public ::testing::TestWithParam<PlacementCase>
{};

} // namespace

// The capsule (30 high, centred in a 48-high panel) rests 16 pixels above a dock at the bottom, or
// above the screen's bottom edge; a result panel rests there with its own lower edge. Every screen
// of a multi-monitor desktop behaves alike, wherever it lies.
TEST_P(CapsulePlacementTest, RestsAboveTheBottomOfTheAvailableArea)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(OverlayPlacement::capsuleFrame(c.size, c.screen, c.available, false), c.capsule);
}

// With a dock the area ends at 1010: the capsule's edge is at 994, the panel reaches 9 lower to
// 1003, and its top is 1003 - 48 = 955. Centring uses the available area, so a 64-wide side dock
// moves the middle to 64 + 928. A result has no such margin, hence 1010 - 16 - 117 = 877. Sizes
// are cut to the area: 900 becomes 800 wide, and 300 becomes 200 high, where the panel fills the
// area from its top at 20 and the bottom gap is given up.
INSTANTIATE_TEST_SUITE_P(
    Screens, CapsulePlacementTest,
    ::testing::Values(
        PlacementCase{"dockAtBottom",
                      {0, 0, 1920, 1080},
                      {0, 0, 1920, 1010},
                      {184, 48},
                      {868, 1010 - 16 + 9 - 48, 184, 48}},
        PlacementCase{
            "noDock", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {184, 48}, {868, 1080 - 16 + 9 - 48, 184, 48}},
        PlacementCase{
            "dockAtSide", {0, 0, 1920, 1080}, {64, 0, 1856, 1080}, {88, 48}, {64 + 928 - 44, 1025, 88, 48}},
        PlacementCase{
            "topPanelOnly", {0, 0, 1920, 1080}, {0, 27, 1920, 1053}, {184, 48}, {868, 1025, 184, 48}},
        PlacementCase{"secondScreenRight",
                      {1920, 0, 1280, 1024},
                      {1920, 0, 1280, 984},
                      {340, 48},
                      {1920 + 640 - 170, 984 - 16 + 9 - 48, 340, 48}},
        PlacementCase{"screenAboveMain",
                      {0, -900, 1600, 900},
                      {0, -900, 1600, 860},
                      {184, 48},
                      {708, -40 - 16 + 9 - 48, 184, 48}},
        PlacementCase{"screenLeftOfMain",
                      {-1280, 0, 1280, 1024},
                      {-1280, 0, 1280, 1024},
                      {164, 48},
                      {-640 - 82, 1024 - 16 + 9 - 48, 164, 48}},
        PlacementCase{"resultPanel",
                      {0, 0, 1920, 1080},
                      {0, 0, 1920, 1010},
                      {600, 117},
                      {660, 1010 - 16 - 117, 600, 117}},
        PlacementCase{"resultWiderThanSmallScreen",
                      {0, 0, 800, 600},
                      {0, 0, 800, 560},
                      {900, 176},
                      {0, 560 - 16 - 176, 800, 176}},
        PlacementCase{"resultTallerThanSmallScreen",
                      {0, 0, 640, 240},
                      {0, 20, 640, 200},
                      {600, 300},
                      {20, 20, 600, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

// A full-screen application in front covers the dock: whatever room the available area leaves at
// the bottom, the capsule rests 16 pixels above the screen's bottom edge.
TEST_P(FullScreenPlacementTest, RestsAboveTheScreensBottomEdge)
{
    const PlacementCase& c = GetParam();
    // The dock is reported as not visible even where the available area still leaves room for it,
    // as in the first case with 70 pixels.
    EXPECT_FALSE(OverlayPlacement::dockVisible(c.screen, c.available, true));
    EXPECT_EQ(OverlayPlacement::capsuleFrame(c.size, c.screen, c.available, true), c.capsule);
}

// Only the vertical reference changes to the screen. With a side dock the capsule is still centred
// in the available area, at 64 + 928 - 44 = 948 rather than the screen's 916. On the lower screen
// the bottom edge is 1080 + 1080 = 2160, which puts the panel's top at 2105.
INSTANTIATE_TEST_SUITE_P(
    Screens, FullScreenPlacementTest,
    ::testing::Values(
        PlacementCase{"dockAtBottom",
                      {0, 0, 1920, 1080},
                      {0, 0, 1920, 1010},
                      {184, 48},
                      {868, 1080 - 16 + 9 - 48, 184, 48}},
        PlacementCase{
            "dockAtSide", {0, 0, 1920, 1080}, {64, 0, 1856, 1080}, {88, 48}, {64 + 928 - 44, 1025, 88, 48}},
        PlacementCase{
            "noDock", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {184, 48}, {868, 1080 - 16 + 9 - 48, 184, 48}},
        PlacementCase{"screenBelowMainWithDock",
                      {0, 1080, 1920, 1080},
                      {0, 1080, 1920, 1040},
                      {184, 48},
                      {868, 2160 - 16 + 9 - 48, 184, 48}},
        PlacementCase{"resultPanelOverDock",
                      {0, 0, 1920, 1080},
                      {0, 0, 1920, 1010},
                      {600, 117},
                      {660, 1080 - 16 - 117, 600, 117}}),
    [](const auto& info) { return std::string(info.param.name); });

// A dock that reserves no room (a panel that hides when a window covers it) still raises the
// area's bottom while it stands in the area's lower half; docks elsewhere change nothing.
TEST(OverlayPlacementTest, DocksWithoutReservedRoomRaiseTheBottomOfTheArea)
{
    // The area runs from 27 to 1080, so its middle lies at about 553. The bottom docks start well
    // below that, while the second top panel reaches into the area but ends at 57.
    const QRect available(0, 27, 1920, 1053);
    struct Case
    {
        const char* what;
        QList<QRect> docks;
        int bottom;
    };
    // The last two docks share no pixel with the area: one starts at x 2000, right of the edge at
    // 1920, and the other starts exactly at the bottom, 1080. Neither may lower or raise it.
    const Case cases[] = {
        {"none", {}, 1080},
        {"a centred bottom dock", {{807, 1031, 306, 49}}, 1031},
        {"the highest of two", {{807, 1031, 306, 49}, {0, 1000, 200, 80}}, 1000},
        {"a top panel", {{0, 0, 1920, 27}, {0, 27, 1920, 30}}, 1080},
        {"a dock on another screen", {{2000, 1031, 306, 49}}, 1080},
        {"a dock below the area, with its room reserved", {{807, 1080, 306, 49}}, 1080},
    };
    for (const Case& c : cases) {
        const QRect clear = OverlayPlacement::clearOfDocks(available, c.docks);
        // Adds y and height because QRect::bottom() is one less than the edge. The next two checks
        // make sure that trimming leaves the horizontal extent, and with it the centring,
        // untouched.
        EXPECT_EQ(clear.y() + clear.height(), c.bottom) << c.what;
        EXPECT_EQ(clear.x(), available.x()) << c.what;
        EXPECT_EQ(clear.width(), available.width()) << c.what;
    }
    const QRect screen(0, 0, 1920, 1080);
    const QRect clear = OverlayPlacement::clearOfDocks(available, {{807, 1031, 306, 49}});
    // Ties the trimmed area to the placement: the line the capsule rests on is measured from the
    // dock's top and not from the screen's edge.
    EXPECT_EQ(OverlayPlacement::baseLine(screen, clear, false), 1031 - OverlayPlacement::kBottomInset);
}

TEST(OverlayPlacementTest, TheDockCountsOnlyWhenItLeavesRoomAtTheBottomAndNothingCoversIt)
{
    const QRect screen(0, 0, 1920, 1080);
    // Room at the bottom is what counts: 70 pixels here, against none for the side dock and the
    // top panel below.
    EXPECT_TRUE(OverlayPlacement::dockVisible(screen, {0, 0, 1920, 1010}, false));
    EXPECT_FALSE(OverlayPlacement::dockVisible(screen, {64, 0, 1856, 1080}, false));
    EXPECT_FALSE(OverlayPlacement::dockVisible(screen, {0, 27, 1920, 1053}, false));
}

TEST(OverlayPlacementTest, PanelsAboveTheCapsuleKeepTheirGapInsideTheirShadow)
{
    // The panel's frame includes its shadow margin, so its lower edge is capsule top - 10 +
    // margin. A margin of 10 cancels out and the frame ends at 964; a margin of 24 ends it at 978,
    // with the shadow reaching over the capsule. On the 200-high screen the capsule top is 154,
    // and 154 - 194 = -40 is held at 0.
    const QRect screen(0, 0, 1920, 1080);
    const QRect available(0, 0, 1920, 1010);
    // Capsule top: 1010 - 16 - 30 = 964; the content begins 10 above it, inside a 10-pixel margin.
    EXPECT_EQ(OverlayPlacement::frameAboveCapsule({480, 194}, 10, screen, available, false),
              QRect(720, 964 - 194, 480, 194));
    EXPECT_EQ(OverlayPlacement::frameAboveCapsule({408, 301}, 24, screen, available, false),
              QRect(756, 964 - 10 + 24 - 301, 408, 301));
    // In front of a full-screen application the capsule top is 1080 - 16 - 30 = 1034.
    EXPECT_EQ(OverlayPlacement::frameAboveCapsule({480, 194}, 10, screen, available, true),
              QRect(720, 1034 - 194, 480, 194));
    // A short screen pushes the panel down into the area rather than off its top.
    EXPECT_EQ(OverlayPlacement::frameAboveCapsule({480, 194}, 10, {0, 0, 800, 200}, {0, 0, 800, 200}, false),
              QRect(160, 0, 480, 194));
}

TEST(OverlayPlacementTest, CapsuleWidthsStaySymmetricAboutTheCentre)
{
    RecordingOverlayModel model;
    EXPECT_EQ(OverlayPlacement::smallSize(model), QSize(184, 48));
    model.setMeetingMode(true);
    EXPECT_EQ(OverlayPlacement::smallSize(model), QSize(340, 48));

    // Meeting mode is still on here and does not affect the bubble's width.
    EXPECT_EQ(OverlayPlacement::bubbleSize(model).width(), 88);
    // The first button adds 76, room for it on one side and the same again on the other: 88 + 76 =
    // 164. The focused app then fits into room already counted, and the agent button adds the next
    // 76 for 240.
    model.onSecretaryTapped = [] {};
    EXPECT_EQ(OverlayPlacement::bubbleSize(model).width(), 164);
    model.assignFocusedApp(OverlayApp::from("firefox", "Firefox", QIcon()));
    EXPECT_EQ(OverlayPlacement::bubbleSize(model).width(), 164);
    model.onAgentTapped = [] {};
    EXPECT_EQ(OverlayPlacement::bubbleSize(model).width(), 240);
    // An active companion has a width of its own, which replaces the sum for the buttons set
    // above.
    setCompanionOn(model, true);
    EXPECT_EQ(OverlayPlacement::bubbleSize(model), QSize(260, 48));
}

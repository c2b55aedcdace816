/*
 * Paints a list of named colours as a fixed five-column grid, each cell showing a chip, the name
 * and the hex value. Two static functions supply the lists, and the constructor keeps the one it
 * is given. The size hint and the painting both work from the same cell constants, so the grid
 * does not reflow when the widget is resized.
 */
#include "GallerySwatches.h"

#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>

namespace {

// The size hint and paintEvent both depend on these three values. The widths and offsets in
// paintEvent are fitted to a cell of 150 by 54, so check them when changing a size.
constexpr int kColumns = 5;
constexpr int kCellWidth = 150;
constexpr int kCellHeight = 54;

} // namespace

GallerySwatches::GallerySwatches(const QList<Swatch>& swatches, QWidget* parent)
    : QWidget(parent), m_swatches(swatches)
{}

// The colours are read at the time of the call, so a widget built from the list keeps those
// values. Names are typed by hand beside each getter; keep the pair in step, since the name is
// what the grid prints. The 45 entries fill nine full rows.
QList<GallerySwatches::Swatch> GallerySwatches::designTokens()
{
    using C = DSColors;
    return {{"dsWindow", C::dsWindow()},
            {"dsSidebar", C::dsSidebar()},
            {"dsSurface", C::dsSurface()},
            {"dsSurfaceSubtle", C::dsSurfaceSubtle()},
            {"dsInk", C::dsInk()},
            {"dsText", C::dsText()},
            {"dsTextSoft", C::dsTextSoft()},
            {"dsLead", C::dsLead()},
            {"dsMuted", C::dsMuted()},
            {"dsIcon", C::dsIcon()},
            {"dsSecondary", C::dsSecondary()},
            {"dsLabel", C::dsLabel()},
            {"dsTertiary", C::dsTertiary()},
            {"dsQuaternary", C::dsQuaternary()},
            {"dsBrand", C::dsBrand()},
            {"dsBrandDeep", C::dsBrandDeep()},
            {"dsBrandEdge", C::dsBrandEdge()},
            {"dsBrandSoft", C::dsBrandSoft()},
            {"dsBrandTint", C::dsBrandTint()},
            {"dsFill", C::dsFill()},
            {"dsFillNeutral", C::dsFillNeutral()},
            {"dsTagFill", C::dsTagFill()},
            {"dsTrack", C::dsTrack()},
            {"dsToggleOff", C::dsToggleOff()},
            {"dsRailOff", C::dsRailOff()},
            {"dsBar", C::dsBar()},
            {"dsBarMuted", C::dsBarMuted()},
            {"dsSegmentTrack", C::dsSegmentTrack()},
            {"dsCloseFill", C::dsCloseFill()},
            {"dsCloseFillHover", C::dsCloseFillHover()},
            {"dsSheet", C::dsSheet()},
            {"dsBackdrop", C::dsBackdrop()},
            {"dsSheetShadow", C::dsSheetShadow()},
            {"dsPrimary", C::dsPrimary()},
            {"dsPrimaryHover", C::dsPrimaryHover()},
            {"dsWarningSoft", C::dsWarningSoft()},
            {"dsWarning", C::dsWarning()},
            {"dsWarningRail", C::dsWarningRail()},
            {"dsSuccessSoft", C::dsSuccessSoft()},
            {"dsSuccess", C::dsSuccess()},
            {"dsDangerSoft", C::dsDangerSoft()},
            {"dsDanger", C::dsDanger()},
            {"dsRecording", C::dsRecording()},
            {"dsLineBase", C::dsLineBase()},
            {"dsShadowBase", C::dsShadowBase()}};
}

// Works like designTokens for the other palette. Its 22 entries take five rows, the last holding
// two swatches.
QList<GallerySwatches::Swatch> GallerySwatches::ksPalette()
{
    using K = KSColors;
    return {{"ksAccent", K::ksAccent()},
            {"ksText", K::ksText()},
            {"ksMuted", K::ksMuted()},
            {"ksBorder", K::ksBorder()},
            {"ksBackground", K::ksBackground()},
            {"ksSidebar", K::ksSidebar()},
            {"ksBrand", K::ksBrand()},
            {"ksBrandStrong", K::ksBrandStrong()},
            {"ksBrandSoft", K::ksBrandSoft()},
            {"ksBannerFrom", K::ksBannerFrom()},
            {"ksBannerTo", K::ksBannerTo()},
            {"ksGreen", K::ksGreen()},
            {"ksGreenSoft", K::ksGreenSoft()},
            {"ksFrame", K::ksFrame()},
            {"ksFrame2", K::ksFrame2()},
            {"ksCard", K::ksCard()},
            {"ksInk", K::ksInk()},
            {"ksInk2", K::ksInk2()},
            {"ksInk3", K::ksInk3()},
            {"ksLabel", K::ksLabel()},
            {"ksLine", K::ksLine()},
            {"ksLine2", K::ksLine2()}};
}

QSize GallerySwatches::sizeHint() const
{
    // Adding kColumns - 1 rounds the division up, so a partly filled row still counts: 22 swatches
    // give 26 / 5 = 5 rows and a height of 270. An empty list gives 4 / 5 = 0 rows and no height.
    const int rows = static_cast<int>((m_swatches.size() + kColumns - 1) / kColumns);
    return QSize(kColumns * kCellWidth, rows * kCellHeight);
}

void GallerySwatches::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(KSFont::ksCaption());
    for (int i = 0; i < m_swatches.size(); ++i) {
        // Fills row by row from the left. Integer division picks the row: index 7 lands in column
        // 2, row 1, at x 300 and y 54.
        const QRectF cell((i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight, kCellWidth, kCellHeight);
        // The chip is inset by 4 on the left, top and bottom, which makes it 40 by 46 in a 54-high
        // cell.
        const QRectF chip(cell.left() + 4, cell.top() + 4, 40, cell.height() - 8);
        // A faint black outline keeps chips visible when their colour is close to the background
        // or mostly transparent.
        painter.setPen(QColor(0, 0, 0, 30));
        painter.setBrush(m_swatches[i].second);
        painter.drawRoundedRect(chip, 6, 6);
        painter.setPen(DSColors::dsText());
        // The text starts 52 from the cell's left edge (4 + 40 + 8) and is 150 - 56 = 94 wide, so
        // it ends 4 before the next cell. The name takes 8 to 24 from the top and the value 26 to
        // 42, so the lines do not overlap.
        painter.drawText(QRectF(chip.right() + 8, cell.top() + 8, cell.width() - 56, 16),
                         m_swatches[i].first);
        painter.setPen(DSColors::dsSecondary());
        // HexArgb puts alpha first, as #AARRGGBB, so translucent colours can be told from opaque
        // ones.
        painter.drawText(QRectF(chip.right() + 8, cell.top() + 26, cell.width() - 56, 16),
                         m_swatches[i].second.name(QColor::HexArgb).toUpper());
    }
}

/*
 * Measures and paints a rounded bubble holding a title and a time side by side. showAt() stores
 * both strings and passes the size worked out from them to the base class, which places the widget
 * and fades it. paintEvent() works out the same size again and draws with the base's current
 * opacity.
 */
#include "Features/MeetingPlayback/ChapterTooltip.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSShadow.h"
#include "Shared/Styles/DSShadowCache.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kChapterTipMaxTitle = 240;
constexpr double kChapterTipGap = 7;
constexpr double kChapterTipPadX = 10;
constexpr double kChapterTipPadY = 6;
constexpr double kChapterTipRadius = 9;
constexpr double kChapterTipFadeSeconds = 0.12;

QFont chapterTipTitleFont()
{
    return KSFont::ksSystem(12, QFont::DemiBold);
}

QFont chapterTipTimeFont()
{
    return KSFont::ksSystem(11, QFont::Normal, KSFont::Design::Monospaced);
}

} // namespace

ChapterTooltip::ChapterTooltip(QWidget* window) : FloatingBubble(window, kChapterTipFadeSeconds) {}

QString ChapterTooltip::shownTitle() const
{
    // The limit applies to the title alone; the gap, the time and the padding come on top of it.
    return QFontMetricsF(chapterTipTitleFont()).elidedText(m_title, Qt::ElideRight, kChapterTipMaxTitle);
}

QSizeF ChapterTooltip::bubbleSize() const
{
    const QFontMetricsF title(chapterTipTitleFont());
    const QFontMetricsF time(chapterTipTimeFont());
    // Both widths are rounded up separately, and paintEvent() steps by the same rounded title
    // width. A title of 100.3 and a time of 30.2 give 101 + 7 + 31 + 20 = 159.
    const double width = std::ceil(title.horizontalAdvance(shownTitle())) + kChapterTipGap +
                         std::ceil(time.horizontalAdvance(m_at)) + 2 * kChapterTipPadX;
    const double height = std::ceil(std::max(title.height(), time.height())) + 2 * kChapterTipPadY;
    return {width, height};
}

void ChapterTooltip::showAt(const QString& title, const QString& at, const QPoint& bottomCentreInWindow)
{
    // The strings must be set before bubbleSize() is called, as it measures them.
    m_title = title;
    m_at = at;
    presentAt(bubbleSize(), bottomCentreInWindow);
}

void ChapterTooltip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    const QSizeF size = bubbleSize();
    // The widget is larger than the bubble by the shadow's room on each side, so the bubble is
    // centred across and its bottom stands that room above the widget's bottom.
    const QRectF bubble((width() - size.width()) / 2, height() - kShadowRoom - size.height(), size.width(),
                        size.height());
    DSShadowCache::paint(painter, bubble, kChapterTipRadius,
                         DSShadow{Color::withOpacity(DSColors::dsSheetShadow(), 0.22), 10, 8});
    QPainterPath shape;
    shape.addRoundedRect(bubble, kChapterTipRadius, kChapterTipRadius);
    painter.fillPath(shape, DSColors::dsPrimary());

    const QFontMetricsF title(chapterTipTitleFont());
    const QFontMetricsF time(chapterTipTimeFont());
    // Centres the title's line: with an ascent of 12 and a descent of 4 the baseline lies 4 below
    // the middle. The time uses the same baseline, so the two fonts line up.
    const double baseline = bubble.center().y() + (title.ascent() - title.descent()) / 2;
    double x = bubble.left() + kChapterTipPadX;
    painter.setPen(Qt::white);
    painter.setFont(chapterTipTitleFont());
    const QString shown = shownTitle();
    painter.drawText(QPointF(x, baseline), shown);
    x += std::ceil(title.horizontalAdvance(shown)) + kChapterTipGap;
    painter.setPen(Color::withOpacity(Qt::white, 0.65));
    painter.setFont(chapterTipTimeFont());
    painter.drawText(QPointF(x, baseline), m_at);
}

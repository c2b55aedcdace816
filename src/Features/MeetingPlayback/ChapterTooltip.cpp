#include "Features/MeetingPlayback/ChapterTooltip.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSReduceMotion.h"
#include "Shared/Styles/DSShadow.h"
#include "Shared/Styles/DSShadowCache.h"
#include "Shared/Styles/DSTween.h"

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
// Room around the bubble for its shadow (radius 10, 8 down).
constexpr int kChapterTipMargin = 24;

QFont chapterTipTitleFont()
{
    return KSFont::ksSystem(12, QFont::DemiBold);
}

QFont chapterTipTimeFont()
{
    return KSFont::ksSystem(11, QFont::Normal, KSFont::Design::Monospaced);
}

} // namespace

ChapterTooltip::ChapterTooltip(QWidget* window) : QWidget(window), m_opacity(new DSTween(0, this))
{
    connect(m_opacity, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_opacity, &DSTween::finished, this, [this] {
        if (m_opacity->value() == 0) {
            hide();
        }
    });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

QString ChapterTooltip::shownTitle() const
{
    return QFontMetricsF(chapterTipTitleFont()).elidedText(m_title, Qt::ElideRight, kChapterTipMaxTitle);
}

QSizeF ChapterTooltip::bubbleSize() const
{
    const QFontMetricsF title(chapterTipTitleFont());
    const QFontMetricsF time(chapterTipTimeFont());
    const double width = std::ceil(title.horizontalAdvance(shownTitle())) + kChapterTipGap +
                         std::ceil(time.horizontalAdvance(m_at)) + 2 * kChapterTipPadX;
    const double height = std::ceil(std::max(title.height(), time.height())) + 2 * kChapterTipPadY;
    return {width, height};
}

void ChapterTooltip::showAt(const QString& title, const QString& at, const QPoint& bottomCentreInWindow)
{
    m_title = title;
    m_at = at;
    const QSizeF size = bubbleSize();
    const int width = int(std::ceil(size.width())) + 2 * kChapterTipMargin;
    const int height = int(std::ceil(size.height())) + 2 * kChapterTipMargin;
    setGeometry(bottomCentreInWindow.x() - width / 2, bottomCentreInWindow.y() - height + kChapterTipMargin,
                width, height);
    raise();
    show();
    fadeTo(1);
    update();
}

void ChapterTooltip::dismiss()
{
    if (isVisible()) {
        fadeTo(0);
    }
}

double ChapterTooltip::opacity() const
{
    return m_opacity->value();
}

bool ChapterTooltip::isShowing() const
{
    return isVisible() && m_opacity->target() == 1;
}

void ChapterTooltip::fadeTo(double target)
{
    if (m_opacity->target() == target && (m_opacity->isRunning() || m_opacity->value() == target)) {
        return;
    }
    if (DSReduceMotion::instance().isOn()) {
        m_opacity->jumpTo(target);
    } else {
        m_opacity->animateTo(target, DSAnimation::dsEase(kChapterTipFadeSeconds));
    }
}

void ChapterTooltip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity->value());
    const QSizeF size = bubbleSize();
    const QRectF bubble((width() - size.width()) / 2, height() - kChapterTipMargin - size.height(),
                        size.width(), size.height());
    DSShadowCache::paint(painter, bubble, kChapterTipRadius,
                         DSShadow{Color::withOpacity(DSColors::dsSheetShadow(), 0.22), 10, 8});
    QPainterPath shape;
    shape.addRoundedRect(bubble, kChapterTipRadius, kChapterTipRadius);
    painter.fillPath(shape, DSColors::dsPrimary());

    const QFontMetricsF title(chapterTipTitleFont());
    const QFontMetricsF time(chapterTipTimeFont());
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

#include "Features/Main/SidebarItem.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTextSpec.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 12;
constexpr double kIconBox = 17;
constexpr double kIconSize = 14;
constexpr double kBadgeSide = 18;
constexpr double kBadgePadding = 5;
constexpr double kCollapsedBadgeShift = 8;
constexpr double kCollapsedBadgeRise = 6;
constexpr double kStateSeconds = 0.18;

QFont titleFont()
{
    return DSTextSpec::of(DSTextStyle::body).font();
}

QFont badgeFont()
{
    return DSTextSpec::of(DSTextStyle::badge).font();
}

} // namespace

SidebarItem::SidebarItem(const QString& icon, const QString& label, bool isActive, bool expanded,
                         qint64 badge, bool hoverHighlight, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_label(label), m_active(isActive), m_expanded(expanded),
      m_badge(badge), m_hoverHighlight(hoverHighlight),
      m_hover(new DSHoverTracker(this, DSAnimation::dsEase(kStateSeconds))),
      m_activeTween(new DSTween(isActive ? 1 : 0, this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Drawn by hand, so a screen reader hears the title and the count from here, folded or not.
    setAccessibleName(label);
    setAccessibleDescription(badgeText(badge));
    connect(m_activeTween, &DSTween::valueChanged, this, [this] {
        update();
        DSShadowHost::updateShadows(this);
    });
    DSShadowHost::attach(this);
}

bool SidebarItem::isHovered() const
{
    return m_hover->isHovered();
}

void SidebarItem::setIcon(const QString& icon)
{
    m_icon = icon;
    update();
}

void SidebarItem::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
    update();
}

void SidebarItem::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    m_activeTween->animateTo(active ? 1 : 0, DSAnimation::dsEase(kStateSeconds));
}

void SidebarItem::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

void SidebarItem::setBadge(qint64 badge)
{
    m_badge = badge;
    setAccessibleDescription(badgeText(badge));
    update();
}

QString SidebarItem::badgeText(qint64 badge)
{
    if (badge <= 0) {
        return {};
    }
    return badge >= 100 ? QStringLiteral("99+") : QString::number(badge);
}

QSize SidebarItem::sizeHint() const
{
    return QSize(kPadding * 2 + int(kIconBox), kHeight);
}

QSize SidebarItem::minimumSizeHint() const
{
    return sizeHint();
}

QList<DSShadowCaster::Shape> SidebarItem::castShadows() const
{
    QList<Shape> shapes;
    const qreal progress = m_activeTween->value();
    if (progress <= 0) {
        return shapes;
    }
    for (DSShadow shadow : DSElevationSpec::of(DSElevation::selected).shadows) {
        shadow.color.setAlphaF(shadow.color.alphaF() * progress);
        shapes.append({QRectF(rect()), DSRadius::nav, shadow});
    }
    return shapes;
}

QRectF SidebarItem::badgeRect(const QPointF& anchor, bool trailing) const
{
    const double text = QFontMetricsF(badgeFont()).horizontalAdvance(badgeText(m_badge));
    const double width = std::max(kBadgeSide, text + 2 * kBadgePadding);
    if (trailing) {
        return QRectF(anchor.x() - width, anchor.y() - kBadgeSide / 2, width, kBadgeSide);
    }
    return QRectF(anchor.x() - width, anchor.y(), width, kBadgeSide);
}

void SidebarItem::paintBadge(QPainter& painter, const QRectF& rect) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsBrand());
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, badgeText(m_badge));
}

void SidebarItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF row(rect());
    const qreal active = m_activeTween->value();
    if (active > 0) {
        painter.setOpacity(active);
        DSSurfacePainter::paintBody(painter, row, DSRadius::nav, DSColors::dsSurface(),
                                    DSElevation::selected);
        painter.setOpacity(1);
    } else if (m_hoverHighlight && m_hover->progress() > 0) {
        QColor fill = Qt::white;
        fill.setAlphaF(0.6 * m_hover->progress());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(row, DSRadius::nav, DSRadius::nav);
    }

    const QColor ink = Color::interpolate(DSColors::dsIcon(), DSColors::dsInk(), active);
    const QColor title = Color::interpolate(DSColors::dsText(), DSColors::dsInk(), active);
    const bool hasBadge = m_badge > 0;
    double iconLeft = kPadding;
    if (hasBadge && !m_expanded) {
        // The badge rides on the icon's top-trailing corner; a wide one pushes the icon along.
        const double badgeWidth = badgeRect(QPointF(), false).width();
        iconLeft += std::max(0.0, badgeWidth - kIconBox);
    }
    const QRectF icon(iconLeft, (height() - kIconBox) / 2.0, kIconBox, kIconBox);
    DSIcon::paint(painter, icon, m_icon, kIconSize, ink);

    if (!m_expanded) {
        if (hasBadge) {
            const QRectF badge = badgeRect(QPointF(icon.right(), icon.top()), false)
                                     .translated(kCollapsedBadgeShift, -kCollapsedBadgeRise);
            paintBadge(painter, badge);
        }
        return;
    }
    double textRight = width() - kPadding;
    if (hasBadge) {
        const QRectF badge = badgeRect(QPointF(width() - kPadding, height() / 2.0), true);
        paintBadge(painter, badge);
        textRight = badge.left() - kSpacing;
    }
    const QRectF text(icon.right() + kSpacing, 0, std::max(0.0, textRight - icon.right() - kSpacing),
                      height());
    painter.setFont(titleFont());
    painter.setPen(title);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont()).elidedText(m_label, Qt::ElideRight, text.width()));
}

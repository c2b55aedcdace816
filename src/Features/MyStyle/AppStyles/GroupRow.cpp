/*
 * Builds one clickable row from child widgets laid over a card frame that is visible only while
 * the row is selected. The constructor copies the group, fills the labels and the dot once and
 * ends in setSelected, which toggles the card. Nothing here refreshes those texts later, so a
 * changed group needs a new row. In the unselected state paintEvent draws the hover fill itself,
 * from the tracker's progress.
 */
#include "Features/MyStyle/AppStyles/GroupRow.h"

#include "Features/MyStyle/AppStyles/AppIconStack.h"
#include "Features/MyStyle/AppStyles/AppPlural.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double kRowRadius = 11;
constexpr int kDot = 7;

} // namespace

GroupRow::GroupRow(const AppStyleGroup& group, bool isSelected, AppIconResolver* icons, QWidget* parent)
    : QAbstractButton(parent), m_group(group), m_selected(isSelected)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(shownName());
    m_card = new DSSurfaceFrame(DSElevation::card, kRowRadius, DSColors::dsSurface(), this);
    // The card stays outside the layout and under the labels and icons; resizeEvent gives it its
    // size.
    m_card->lower();

    auto* name = new ElidedTextLabel(KSFont::ksSystem(13.5, QFont::DemiBold), DSColors::dsInk(), this);
    name->setText(shownName());
    auto* count = new DSLabel(countLabel(), this);
    count->setExplicitFont(KSFont::ksSystem(11));
    count->setColor(DSColors::dsSecondary());
    auto* dot = new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule,
                                   group.isEnabled ? DSColors::dsBrand() : DSColors::dsToggleOff(), this);
    dot->setFixedSize(kDot, kDot);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(count);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(11);
    layout->addWidget(new AppIconStack(group, icons, this));
    layout->addLayout(texts, 1);
    layout->addWidget(dot);
    // Presses on the icons or texts must reach the button, so the children let the mouse through.
    // The loop has to follow the creation of the last child, because findChildren returns only
    // those that exist by then.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_hover = new DSHoverTracker(this, DSAnimation::dsEase(0.16));
    setSelected(isSelected);
}

void GroupRow::setSelected(bool selected)
{
    m_selected = selected;
    m_card->setVisible(selected);
    update();
}

QString GroupRow::shownName() const
{
    return m_group.name.isEmpty() ? tr("Без названия") : m_group.name;
}

QString GroupRow::countLabel() const
{
    // The catch-all group gets a fixed phrase whatever its application list holds.
    return m_group.isRest ? tr("всё, что не в группах") : AppPlural::apps(int(m_group.apps.size()));
}

void GroupRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_card->setGeometry(rect());
}

void GroupRow::paintEvent(QPaintEvent*)
{
    // The card already covers the row here, so a hover fill painted beneath it would not be seen.
    if (m_selected) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(Qt::white);
    // The fill fades with the pointer: progress 0.5 gives an alpha of 0.35, progress 0 leaves it
    // transparent.
    fill.setAlphaF(0.7 * m_hover->progress());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), kRowRadius, kRowRadius);
}

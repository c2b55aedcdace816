/*
 * Paints a checkable tab by hand and places its icon child in the same pass. sizeHint reserves the
 * margins, the icon with its gap and the title, and paintEvent lays out the same pieces from the
 * left. The base button holds the title and the checked state, and font and colour are chosen from
 * them at each paint.
 */
#include "Features/MeetingRecording/RecordingTabButton.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kIconGap = 7;
constexpr int kBottomPadding = 11;
constexpr int kUnderline = 2;

} // namespace

RecordingTabButton::RecordingTabButton(const QString& title, QWidget* icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    if (m_icon) {
        m_icon->setParent(this);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

QFont RecordingTabButton::titleFont() const
{
    return KSFont::ksSystem(13.5, isChecked() ? QFont::DemiBold : QFont::Medium);
}

// Zero without an icon, so the title starts at the left margin.
int RecordingTabButton::iconWidth() const
{
    return m_icon ? m_icon->sizeHint().width() + kIconGap : 0;
}

QSize RecordingTabButton::sizeHint() const
{
    // Measured in the heavier weight, so selecting a tab never widens it.
    const QFontMetrics metrics(KSFont::ksSystem(13.5, QFont::DemiBold));
    // The 2 is one pixel on each side, the inset paintEvent uses too, so at this width the title's
    // rectangle is just as wide as its semibold text.
    return {2 + iconWidth() + metrics.horizontalAdvance(text()), metrics.height() + kBottomPadding};
}

void RecordingTabButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int textHeight = height() - kBottomPadding;
    if (m_icon) {
        const QSize icon = m_icon->sizeHint();
        // Qt ignores a geometry equal to the current one, so repeating this at each paint does not
        // set off another.
        m_icon->setGeometry(1, (textHeight - icon.height()) / 2, icon.width(), icon.height());
    }
    // The icon's frames (the live bars) repaint beside the title, which stays as it is.
    const QRect title(1 + iconWidth(), 0, width() - 2 - iconWidth(), textHeight);
    if (event->region().intersects(title)) {
        painter.setFont(titleFont());
        painter.setPen(isChecked() ? DSColors::dsInk() : DSColors::dsMuted());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (isChecked()) {
        painter.fillRect(QRect(0, height() - kUnderline, width(), kUnderline), DSColors::dsPrimary());
    }
}

/*
 * Draws a copy pill whose visibility is a number from 0 to 1 held by a tween. The body and the
 * shadows both read that number, so they fade and slide together, and each change of it refreshes
 * both. setRevealed() picks the tween's target and whether the mouse reaches the pill, while
 * setCopied() changes only the title, the symbol and the colour.
 */
#include "Features/Home/RecognitionCopyButton.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSElevationSpec.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTween.h"

#include <QPainter>

namespace {

constexpr double kButtonRadius = 8;
constexpr int kLeading = 8;
constexpr int kTrailing = 10;
constexpr int kVertical = 5;
constexpr int kGap = 4;
constexpr double kIconSize = 11;
constexpr double kRevealDistance = 4;

QFont pillFont()
{
    return KSFont::ksSystem(11, QFont::DemiBold);
}

} // namespace

RecognitionCopyButton::RecognitionCopyButton(QWidget* parent)
    : QAbstractButton(parent), m_reveal(new DSTween(0, this))
{
    setCursor(Qt::PointingHandCursor);
    // Matches the hidden start state. setRevealed(false) would return early here and never set it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_reveal, &DSTween::valueChanged, this, [this] {
        update();
        DSShadowHost::updateShadows(this);
    });
    setFixedSize(sizeHint());
    DSShadowHost::attach(this);
}

QString RecognitionCopyButton::title() const
{
    return m_copied ? tr("Скопировано") : tr("Скопировать");
}

void RecognitionCopyButton::setCopied(bool copied)
{
    m_copied = copied;
    // The painted words come from title(); this keeps the button's own text the same as them.
    setText(title());
    setFixedSize(sizeHint());
    update();
}

void RecognitionCopyButton::setRevealed(bool revealed)
{
    if (m_revealed == revealed) {
        return;
    }
    m_revealed = revealed;
    // Clicks pass through from the moment hiding starts, not from the end of the fade.
    setAttribute(Qt::WA_TransparentForMouseEvents, !revealed);
    m_reveal->animateTo(revealed ? 1 : 0, DSAnimation::dsHover());
}

QSize RecognitionCopyButton::sizeHint() const
{
    const QFontMetrics metrics(pillFont());
    // Measures both titles and takes the wider, so the pill keeps its size when the title changes.
    // With texts of 70 and 74 the width is 8 + 11 + 4 + 74 + 10 = 107.
    const int text =
        std::max(metrics.horizontalAdvance(tr("Скопировано")), metrics.horizontalAdvance(tr("Скопировать")));
    return QSize(kLeading + int(kIconSize) + kGap + text + kTrailing, metrics.height() + 2 * kVertical);
}

QList<DSShadowCaster::Shape> RecognitionCopyButton::castShadows() const
{
    QList<Shape> shapes;
    const qreal shown = m_reveal->value();
    if (shown <= 0) {
        return shapes;
    }
    // The same offset as in paintEvent(): at 0.25 shown the pill sits 4 * 0.75 = 3 higher, and at
    // 1 it is in place.
    const QRectF pill = QRectF(rect()).translated(0, -kRevealDistance * (1 - shown));
    for (DSShadow shadow : DSElevationSpec::of(DSElevation::control).shadows) {
        // The loop variable is a copy, so fading its colour leaves the elevation's own shadow as
        // it was.
        shadow.color.setAlphaF(shadow.color.alphaF() * shown);
        shapes.append({pill, kButtonRadius, shadow});
    }
    return shapes;
}

void RecognitionCopyButton::paintEvent(QPaintEvent*)
{
    const qreal shown = m_reveal->value();
    if (shown <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(shown);
    painter.translate(0, -kRevealDistance * (1 - shown));
    DSSurfacePainter::paintBody(painter, QRectF(rect()), kButtonRadius, DSColors::dsFill(),
                                DSElevation::control);
    const QColor color = m_copied ? DSColors::dsSuccess() : DSColors::dsText();
    const QRectF icon(kLeading, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    DSIcon::paint(painter, icon, m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                  kIconSize, color, QFont::DemiBold);
    painter.setFont(pillFont());
    painter.setPen(color);
    // The icon ends at 8 + 11 = 19 and the text starts at 23, the same parts that sizeHint() adds
    // up.
    painter.drawText(QRectF(icon.right() + kGap, 0, width() - icon.right() - kGap, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title());
}

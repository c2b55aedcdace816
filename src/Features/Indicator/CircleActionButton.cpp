/*
 * Builds the black button from one of two contents, a symbol or a line of text, and paints it by
 * hand. The two factories are the way in: each fills one content and leaves the other empty, and
 * measuring, naming and painting all branch on which is set. The content's width plus the side
 * insets gives the size hint, and painting takes the same insets off again, so at its hinted width
 * the content just fits. The setters only ask for a repaint.
 */
#include "Features/Indicator/CircleActionButton.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSIcon.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Counts both as the symbol's layout width and as the size it is painted at, so the two stay in
// step.
constexpr double kSymbolSize = 13;

} // namespace

QColor CircleActionButton::defaultSymbolColor()
{
    return QColor(255, 255, 255, 153);
}

QColor CircleActionButton::defaultLabelColor()
{
    return QColor(255, 255, 255, 179);
}

CircleActionButton* CircleActionButton::symbol(FormButton form, const QString& systemImage,
                                               std::function<void()> action, QWidget* parent)
{
    return new CircleActionButton(form, systemImage, std::nullopt, defaultSymbolColor(), std::move(action),
                                  parent);
}

CircleActionButton* CircleActionButton::label(FormButton form, const QString& label,
                                              std::function<void()> action, QWidget* parent)
{
    return new CircleActionButton(form, std::nullopt, label, defaultLabelColor(), std::move(action), parent);
}

CircleActionButton::CircleActionButton(FormButton form, std::optional<QString> systemImage,
                                       std::optional<QString> label, QColor color,
                                       std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_formButton(form), m_systemImage(std::move(systemImage)),
      m_label(std::move(label)), m_color(color), m_action(std::move(action))
{
    setFont(KSFont::ksBodyMedium());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A text button is announced by its label, a symbol button by the symbol's name.
    setAccessibleName(m_label.value_or(m_systemImage.value_or(QString())));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
}

void CircleActionButton::setFormButton(FormButton form)
{
    // The size hint does not depend on the form, so a repaint is enough and no new layout is
    // needed.
    m_formButton = form;
    update();
}

void CircleActionButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

int CircleActionButton::contentWidth() const
{
    if (m_systemImage) {
        return int(kSymbolSize);
    }
    if (m_label) {
        // Rounded up: a label 40.2 wide asks for 41. Rounding down would leave less room than the
        // text needs and elide it even at the hinted width.
        return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(*m_label)));
    }
    return 0;
}

QSize CircleActionButton::sizeHint() const
{
    // A symbol button comes to 13 + 2 * 14 = 41 by 33.
    return {contentWidth() + 2 * kHorizontalInset, kHeight};
}

QSize CircleActionButton::minimumSizeHint() const
{
    // A text button may be squeezed; its label then ends in an ellipsis.
    return {m_label ? kHeight : sizeHint().width(), kHeight};
}

void CircleActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QPainterPath outline;
    if (m_formButton == FormButton::Circle) {
        // The circle takes the shorter side and sits in the middle: in 41 by 33 it is 33 across
        // and starts 4 from the left.
        const double diameter = std::min(frame.width(), frame.height());
        outline.addEllipse(QRectF(0, 0, diameter, diameter)
                               .translated(frame.center() - QPointF(diameter / 2, diameter / 2)));
    } else {
        // Half the height as radius turns the ends into half circles.
        const double radius = frame.height() / 2;
        outline.addRoundedRect(frame, radius, radius);
    }
    painter.fillPath(outline, Qt::black);

    const QRectF content = frame.adjusted(kHorizontalInset, 0, -kHorizontalInset, 0);
    if (m_systemImage) {
        DSIcon::paint(painter, content, *m_systemImage, kSymbolSize, m_color, QFont::Medium);
        return;
    }
    if (m_label) {
        painter.setFont(font());
        painter.setPen(m_color);
        const QString shown =
            QFontMetricsF(font()).elidedText(*m_label, Qt::ElideRight, content.width(), Qt::TextSingleLine);
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
}

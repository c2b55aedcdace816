/*
 * Measures, paints and hit-tests a capsule button whose look depends on which of three style types
 * its variant holds. metrics() supplies the font and spacing to both sizeHint() and paintEvent(),
 * so the hint and the drawing agree. The hover tracker's progress blends the colours, while the
 * pressed state only lowers the opacity. The shadows are not painted here but described by
 * castShadows() for the shadow host.
 */
#include "DSButton.h"

#include "DSHoverTracker.h"
#include "DSTextLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Multiplied with the button's own opacity: a button at 0.5 is painted at 0.425 while pressed.
constexpr double kPressedOpacity = 0.85;

// Joins several lambdas into one callable for std::visit, which picks the one matching the style
// held. As each lambda names its type, a style added to the variant does not compile until every
// visit handles it.
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types cannot be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

DSButton::DSButton(const QString& title, const DSButtonStyle& style, const QString& icon, QWidget* parent)
    : QAbstractButton(parent), m_style(style), m_icon(icon),
      m_hover(new DSHoverTracker(this, DSAnimation::dsEase(0.16)))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_hover, &DSHoverTracker::hoveredChanged, this, [this] { DSShadowHost::updateShadows(this); });
    // paintEvent() reads isDown(), so both ends of a press need a repaint. The empty overload list
    // selects update() without arguments.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    DSShadowHost::attach(this);
}

bool DSButton::isHovered() const
{
    return m_hover->isHovered();
}

DSButton::Metrics DSButton::metrics() const
{
    return std::visit(
        Overloaded{[](const DSPrimaryButtonStyle& s) {
                       const bool large = s.size == DSButtonSize::large;
                       // Filled by position, here and in the other two styles, so the values must
                       // keep the order of the fields in Metrics.
                       return Metrics{
                           DSTextSpec::of(large ? DSTextStyle::button : DSTextStyle::controlStrong).font(),
                           large ? 13.0 : 11.0,
                           large ? 9.0 : 6.0,
                           16,
                           large ? 20.0 : 16.0,
                           large ? 12.0 : 7.0};
                   },
                   [](const DSSecondaryButtonStyle&) {
                       return Metrics{DSTextSpec::of(DSTextStyle::control).font(), 11, 6, 14, 14, 7};
                   },
                   [](const DSTextButtonStyle&) {
                       return Metrics{DSTextSpec::of(DSTextStyle::control).font(), 11, 6, 0, 0, 0};
                   }},
        m_style);
}

QSize DSButton::sizeHint() const
{
    const Metrics m = metrics();
    const QSizeF textSize = DSTextLayout::measure(text(), m.font);
    double width = m.leading + textSize.width() + m.trailing;
    // The icon and its gap count only when there is an icon, just as paintEvent() advances only
    // then.
    if (!m_icon.isEmpty()) {
        width += m.iconSize + m.iconGap;
    }
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(textSize.height() + 2 * m.vertical)));
}

QColor DSButton::foreground() const
{
    // Only the text style uses the hover progress here: it goes from its own colour at 0 to the
    // normal text colour at 1. The other two keep one colour and show the hover in their fill or
    // border.
    const qreal t = m_hover->progress();
    return std::visit(Overloaded{[](const DSPrimaryButtonStyle&) { return QColor(Qt::white); },
                                 [](const DSSecondaryButtonStyle&) { return DSColors::dsText(); },
                                 [t](const DSTextButtonStyle& s) {
                                     return Color::interpolate(s.color, DSColors::dsText(), t);
                                 }},
                      m_style);
}

QList<DSShadowCaster::Shape> DSButton::castShadows() const
{
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    return std::visit(
        Overloaded{[&](const DSPrimaryButtonStyle& s) {
                       // A smaller primary button still reports one shape, fully transparent,
                       // whereas the text style reports none.
                       const double opacity = s.size == DSButtonSize::large ? 0.14 : 0.0;
                       return QList<Shape>{{bounds, radius, {Color::withOpacity(Qt::black, opacity), 1, 1}}};
                   },
                   [&](const DSSecondaryButtonStyle&) {
                       return QList<Shape>{
                           {bounds, radius, {Color::withOpacity(DSColors::dsShadowBase(), 0.04), 0.5, 1}}};
                   },
                   [](const DSTextButtonStyle&) { return QList<Shape>{}; }},
        m_style);
}

void DSButton::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

void DSButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? m_opacity * kPressedOpacity : m_opacity);
    const QRectF bounds(rect());
    const double radius = bounds.height() / 2;
    const qreal t = m_hover->progress();
    // The text style matches neither branch and so gets no background or border. Unlike the visits
    // above, this chain compiles without a branch for a new style.
    if (const auto* primary = std::get_if<DSPrimaryButtonStyle>(&m_style)) {
        Q_UNUSED(primary);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::interpolate(DSColors::dsPrimary(), DSColors::dsPrimaryHover(), t));
        painter.drawRoundedRect(bounds, radius, radius);
    } else if (const auto* secondary = std::get_if<DSSecondaryButtonStyle>(&m_style)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsSurface());
        painter.drawRoundedRect(bounds, radius, radius);
        const QColor rest = Color::withOpacity(DSColors::dsLineBase(), 0.16);
        const QColor hover = secondary->accentHover ? Color::withOpacity(DSColors::dsBrand(), 0.5)
                                                    : Color::withOpacity(DSColors::dsLineBase(), 0.35);
        // Stroked after the fill, which would otherwise cover the border.
        DSSurfacePainter::strokeInside(painter, bounds, radius, Color::interpolate(rest, hover, t));
    }
    const Metrics m = metrics();
    const QSizeF textSize = DSTextLayout::measure(text(), m.font);
    // Content is placed from the left, so a button wider than its hint keeps the spare room on the
    // right.
    double x = m.leading;
    if (!m_icon.isEmpty()) {
        DSIcon::paint(painter, QRectF(x, 0, m.iconSize, bounds.height()), m_icon, m.iconSize, foreground(),
                      QFont::DemiBold);
        x += m.iconSize + m.iconGap;
    }
    // Centred by the actual height rather than the padding: text 16 high in a button 40 high
    // starts at 12.
    DSTextLayout::draw(painter, QPointF(x, (bounds.height() - textSize.height()) / 2.0), text(), m.font,
                       foreground());
}

bool DSButton::hitButton(const QPoint& pos) const
{
    QPainterPath capsule;
    const QRectF bounds(rect());
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    // Clicks in the corners outside the capsule miss. Half a pixel is added to test the pixel's
    // centre: in a 100x30 button pixel (0, 0) is about 20.5 from the arc's centre (15, 15) and
    // misses the radius of 15, while pixel (0, 15) is about 14.5 away and hits.
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

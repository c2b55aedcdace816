/*
 * Shows the title of the selected value in a hand-drawn box and lets the user pick another from a
 * menu. The selection is held as a value; selectedTitle() looks its title up in the options for
 * measuring and painting alike. A click runs openMenu(), which builds a fresh menu, and a
 * triggered entry goes through setSelection() before selectionChanged is emitted. The box's shadow
 * is only described by castShadows(), not painted here.
 */
#include "DSDropdown.h"

#include "DSControlStyle.h"
#include "DSHoverTracker.h"
#include "DSTextLayout.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"
#include "Shared/Styles/DSSurfacePainter.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

// sizeHint() and paintEvent() both lay the box out from these measures, so a change in one
// method's arithmetic needs the same change in the other.
constexpr double kLeading = 12;
constexpr double kTrailing = 10;
constexpr double kVertical = 6;
constexpr double kGap = 8;
constexpr double kChevron = 9;
constexpr double kRadius = 8;

QFont dropdownFont()
{
    return DSTextSpec::of(DSTextStyle::meta).font();
}

} // namespace

DSDropdown::DSDropdown(const QList<Option>& options, const QVariant& selection, QWidget* parent)
    : QAbstractButton(parent), m_options(options), m_selection(selection),
      m_hover(new DSHoverTracker(this, DSAnimation::dsEase(0.16)))
{
    setText(selectedTitle());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The menu opens on `clicked`, so a click made from the keyboard or by code opens it as well.
    connect(this, &QAbstractButton::clicked, this, &DSDropdown::openMenu);
    DSShadowHost::attach(this);
}

QString DSDropdown::selectedTitle() const
{
    for (const Option& option : m_options) {
        if (option.first == m_selection) {
            return option.second;
        }
    }
    // A value that matches no option is allowed: the box then shows the chevron alone.
    return {};
}

// Emits nothing, so code can set the value without being told of its own change.
void DSDropdown::setSelection(const QVariant& selection)
{
    m_selection = selection;
    setText(selectedTitle());
    // The width follows the title, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

bool DSDropdown::isHovered() const
{
    return m_hover->isHovered();
}

QColor DSDropdown::borderColor() const
{
    return Color::interpolate(Color::withOpacity(DSColors::dsLineBase(), 0.14),
                              Color::withOpacity(DSColors::dsBrand(), 0.5), m_hover->progress());
}

QMenu* DSDropdown::buildMenu(QWidget* parent)
{
    // The group and its actions are children of the menu and go away with it.
    QMenu* menu = DSControlStyle::boundedMenu(parent);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const Option& option : m_options) {
        // The title is literal text: QAction would read "&" as a mnemonic marker.
        QString title = option.second;
        // A title "A & B" is passed as "A && B" and shows as "A & B". The replacement works on the
        // copy, leaving the option as it was.
        QAction* action = menu->addAction(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setChecked(option.first == m_selection);
        group->addAction(action);
        // The value is captured by copy, so the entry does not depend on the loop's variable. The
        // selection is stored before the signal, so a listener that calls selection() already
        // reads the new value. Choosing the current entry again emits too.
        connect(action, &QAction::triggered, this, [this, value = option.first] {
            setSelection(value);
            emit selectionChanged(value);
        });
    }
    return menu;
}

void DSDropdown::openMenu()
{
    QMenu* menu = buildMenu(this);
    // popup() returns at once, so the menu cannot be deleted here; it deletes itself when it
    // closes, and repeated clicks leave no old menus behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

QSize DSDropdown::sizeHint() const
{
    const QString text = selectedTitle();
    const QSizeF title = DSTextLayout::measure(text, dropdownFont());
    // Without a title the gap goes too, giving a width of 12 + 9 + 10 = 31. A title 60.2 wide
    // gives 12 + 60.2 + 8 + 9 + 10 = 99.2, rounded up to 100 so that the text is not cut.
    const double gap = text.isEmpty() ? 0 : kGap;
    return QSize(static_cast<int>(std::ceil(kLeading + title.width() + gap + kChevron + kTrailing)),
                 static_cast<int>(std::ceil(title.height() + 2 * kVertical)));
}

QList<DSShadowCaster::Shape> DSDropdown::castShadows() const
{
    return {{QRectF(rect()), kRadius, {Color::withOpacity(DSColors::dsShadowBase(), 0.04), 0.5, 1}}};
}

void DSDropdown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(DSColors::dsSurface());
    painter.drawRoundedRect(bounds, kRadius, kRadius);
    DSSurfacePainter::strokeInside(painter, bounds, kRadius, borderColor());
    const QString title = selectedTitle();
    const QSizeF size = DSTextLayout::measure(title, dropdownFont());
    DSTextLayout::draw(painter, QPointF(kLeading, (bounds.height() - size.height()) / 2), title,
                       dropdownFont(), DSColors::dsText());
    // Mirrors the gap rule of sizeHint(): with no title the chevron starts at the leading inset.
    const double chevronX = kLeading + (title.isEmpty() ? 0 : size.width() + kGap);
    DSIcon::paint(painter, QRectF(chevronX, 0, kChevron, bounds.height()), QStringLiteral("chevron.down"),
                  kChevron, DSColors::dsSecondary(), QFont::DemiBold);
}

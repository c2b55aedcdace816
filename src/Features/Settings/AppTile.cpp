#include "Features/Settings/AppTile.h"

#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

namespace {

constexpr int kAppIconSize = 22;
constexpr int kCheck = 16;
constexpr int kIconSpacing = 9;
// The room a name is given in the size hint; the grid's columns share the width evenly anyway.
constexpr int kNameHint = 80;
constexpr QMargins kPadding{10, 8, 10, 8};

QIcon iconFor(const QString& name)
{
    if (QFileInfo(name).isAbsolute()) {
        return QIcon(name);
    }
    return QIcon::fromTheme(name, QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

AppTile::AppTile(InstalledApp app, bool isOn, std::function<void()> toggle, std::function<void()> remove,
                 QWidget* parent)
    : QAbstractButton(parent), m_app(std::move(app)), m_on(isOn), m_remove(std::move(remove)),
      m_icon(iconFor(m_app.iconName))
{
    setToolTip(m_app.displayName);
    setAccessibleName(m_app.displayName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &AppTile::clicked, this, [toggle = std::move(toggle)] { toggle(); });
}

void AppTile::setOn(bool on)
{
    if (on == m_on) {
        return;
    }
    m_on = on;
    update();
}

void AppTile::requestRemoval()
{
    if (m_remove) {
        m_remove();
    }
}

QSize AppTile::sizeHint() const
{
    return QSize(kPadding.left() + kAppIconSize + kIconSpacing + kNameHint + kIconSpacing + kCheck +
                     kPadding.right(),
                 kHeight);
}

void AppTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(
        QPen(m_on ? withAlpha(DSColors::dsBrand(), 0.55) : withAlpha(DSColors::dsLineBase(), 0.09), 1));
    painter.setBrush(m_on ? DSColors::dsBrandTint() : DSColors::dsSurface());
    painter.drawRoundedRect(shape, DSRadius::nav, DSRadius::nav);

    const QRect content = rect().marginsRemoved(kPadding);
    const QRect icon(content.left(), content.center().y() - kAppIconSize / 2 + 1, kAppIconSize, kAppIconSize);
    m_icon.paint(&painter, icon);

    const QRectF check(content.right() - kCheck + 1, content.center().y() - kCheck / 2.0 + 0.5, kCheck,
                       kCheck);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? DSColors::dsBrand() : QColor(Qt::transparent));
    painter.drawEllipse(check);
    if (m_on) {
        DSIcon::paint(painter, check, QStringLiteral("checkmark"), 8, Qt::white, QFont::Bold);
    } else {
        painter.setPen(QPen(withAlpha(DSColors::dsLineBase(), 0.22), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(check.adjusted(0.6, 0.6, -0.6, -0.6));
    }

    const QRect text(icon.right() + 1 + kIconSpacing, content.top(),
                     int(check.left()) - kIconSpacing - (icon.right() + 1 + kIconSpacing), content.height());
    const QFont font = DSTextSpec::of(DSTextStyle::meta).font();
    painter.setFont(font);
    painter.setPen(DSColors::dsText());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(m_app.displayName, Qt::ElideRight, text.width()));
}

void AppTile::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_remove) {
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("Убрать из списка"), this, &AppTile::requestRemoval);
    menu.exec(event->globalPos());
}

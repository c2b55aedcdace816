/*
 * Builds one style sheet from the design colours and appends it to the application's own, and
 * makes menus limited in height. styleSheet() is a pure text builder whose exact result install()
 * also uses to recognise that the sheet is already there. The menus from boundedMenu() take their
 * look from that sheet, but their height limit works without it.
 */
#include "DSControlStyle.h"

#include "Core/Base/LogCategory.h"
#include "Shared/Styles/DSColors.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcControlStyle, "ControlStyle")

namespace {

// Ignores the colour's own alpha in favour of `opacity`, written with two decimals and a dot in
// any locale, such as "0.22".
QString rgba(const QColor& color, double opacity)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(opacity, 'f', 2));
}

// A menu whose size, as its popup placement reads it, is held to the bounded height: a long list
// opens below its button like a short one instead of being pushed to the top of the screen.
class BoundedMenu : public QMenu
{
public:
    using QMenu::QMenu;

    // Caps the height and leaves the width alone: a natural height of 500 is reported as 360, one
    // of 200 stays 200.
    QSize sizeHint() const override
    {
        const QSize natural = QMenu::sizeHint();
        return {natural.width(), std::min(natural.height(), DSControlStyle::kMenuMaxHeight)};
    }
};

} // namespace

QString DSControlStyle::styleSheet()
{
    const QString ink = DSColors::dsInk().name();
    const QString text = DSColors::dsText().name();
    // The first arg() fills %1, then the call with eight strings fills %2 to %9 in order, so a new
    // colour must keep its place in both lists. The 10 px bar less two margins of 2 px leaves a 6
    // px handle, which the 3 px radius gives fully round ends.
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; border: none; }"
               "QScrollBar:horizontal { background: transparent; height: %1px; margin: 0; border: none; }"
               "QScrollBar::handle:vertical { background: %2; border-radius: 3px; min-height: 32px;"
               " margin: 2px 2px 2px 2px; }"
               "QScrollBar::handle:horizontal { background: %2; border-radius: 3px; min-width: 32px;"
               " margin: 2px 2px 2px 2px; }"
               "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
               " background: transparent; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
               "QMenu { background: %4; border: 1px solid %5; padding: 5px; menu-scrollable: 1; }"
               "QMenu::item { color: %6; padding: 6px 18px 6px 26px; border-radius: 6px; }"
               "QMenu::item:selected { background: %7; color: %8; }"
               "QMenu::item:disabled { color: %9; }"
               "QMenu::indicator { width: 12px; height: 12px; left: 8px; }"
               "QMenu::separator { height: 1px; background: %5; margin: 4px 8px; }")
        .arg(kScrollBarExtent)
        .arg(rgba(DSColors::dsInk(), 0.22), rgba(DSColors::dsInk(), 0.38), DSColors::dsSurface().name(),
             rgba(DSColors::dsInk(), 0.10), text, rgba(DSColors::dsBrand(), 0.14), ink,
             DSColors::dsTertiary().name());
}

void DSControlStyle::install()
{
    // The cast yields null when there is no application object yet or it is not a QApplication;
    // nothing is installed then, and a later call can still do it.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        return;
    }
    const QString sheet = styleSheet();
    if (app->styleSheet().contains(sheet)) {
        return;
    }
    app->setStyleSheet(app->styleSheet() + sheet);
    qCInfo(lcControlStyle) << "the style sheet of scroll bars and menus is in place";
}

QMenu* DSControlStyle::boundedMenu(QWidget* parent)
{
    auto* menu = new BoundedMenu(parent);
    // The size hint only steers the placement; this limit holds the widget itself to the same
    // height.
    menu->setMaximumHeight(kMenuMaxHeight);
    return menu;
}

/*
 * Passes its window to MainWindowChrome on the two events below. The parent check matters because
 * window() of a parentless widget is the widget itself.
 */
#include "Shared/Components/System/WindowTitlebarStyle.h"

#include "Shared/Components/System/MainWindowChrome.h"

#include <QEvent>

WindowTitlebarStyle::WindowTitlebarStyle(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
}

bool WindowTitlebarStyle::event(QEvent* event)
{
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) && parentWidget()) {
        MainWindowChrome::apply(window());
    }
    return QWidget::event(event);
}

#pragma once

#include <QWidget>

// An invisible, click-through widget that gives the window it is placed in the application's
// look (MainWindowChrome) when it joins the window and whenever the window is shown again.
class WindowTitlebarStyle : public QWidget
{
    Q_OBJECT

public:
    explicit WindowTitlebarStyle(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

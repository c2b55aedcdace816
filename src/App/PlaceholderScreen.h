#pragma once

#include <QWidget>

#include <functional>

// A plain screen that stands in for a screen this version does not have yet: a headline, a line of
// explanation and, when given, one button.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    PlaceholderScreen(const QString& title, const QString& detail, QWidget* parent = nullptr);

    // Adds the button; its click runs the action.
    void setAction(const QString& title, std::function<void()> action);
};

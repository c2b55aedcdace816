#pragma once

class QLabel;
class QWidget;

// The small filled circle in the warning rail colour that leads a warning line.
class WarningDot
{
public:
    static QLabel* make(int diameter, QWidget* parent);
};

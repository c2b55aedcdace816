#pragma once

#include <QWidget>

// A step's two columns: the left one exactly 580 points wide (its content at the top, centred
// across when narrower), the right one taking the rest of the width and clipped to it.
class OnbSplit : public QWidget
{
    Q_OBJECT

public:
    OnbSplit(QWidget* left, QWidget* right, QWidget* parent = nullptr);

    QWidget* left() const { return m_left; }
    QWidget* right() const { return m_right; }

private:
    QWidget* m_left;
    QWidget* m_right;
};

#pragma once

#include <QWidget>

// Holds a column of at most 940 pt centred in the full width offered; narrower content sits
// at the column's top-left.
class D2ContentWidth : public QWidget
{
    Q_OBJECT

public:
    explicit D2ContentWidth(QWidget* content, QWidget* parent = nullptr);
};

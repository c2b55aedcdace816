#pragma once

#include <QWidget>

// A D2 page: a soft lavender top that fades to white halfway down, behind its content.
class D2PageBackground : public QWidget
{
    Q_OBJECT

public:
    explicit D2PageBackground(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

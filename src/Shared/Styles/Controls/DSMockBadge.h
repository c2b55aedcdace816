#pragma once

#include <QWidget>

// Marks a screen whose figures are mock data: "MOCK" on an amber capsule, with a tooltip.
class DSMockBadge : public QWidget
{
    Q_OBJECT

public:
    explicit DSMockBadge(QWidget* parent = nullptr);

    static const QString kText;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

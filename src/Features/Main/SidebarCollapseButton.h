#pragma once

#include <QAbstractButton>

// The sidebar's collapse button: a grey sidebar symbol in a 17 pt square, all of it clickable.
class SidebarCollapseButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SidebarCollapseButton(QWidget* parent = nullptr);

    static constexpr int kSide = 17;
    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

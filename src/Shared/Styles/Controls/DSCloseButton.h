#pragma once

#include <QAbstractButton>

class DSHoverTracker;

// The round close button of sheets: an "xmark" in a 28 pt circle. Only the circle reacts.
class DSCloseButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DSCloseButton(QWidget* parent = nullptr);

    static constexpr int kSize = 28;
    bool isHovered() const;
    QColor circleColor() const;
    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    DSHoverTracker* m_hover;
};

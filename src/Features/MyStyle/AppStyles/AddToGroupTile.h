#pragma once

#include <QAbstractButton>

class DSHoverTracker;

// The dashed "+" tile after a group's applications that opens the application picker.
class AddToGroupTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSize = 34;

    explicit AddToGroupTile(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DSHoverTracker* m_hover;
};

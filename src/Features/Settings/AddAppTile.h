#pragma once

#include <QAbstractButton>

// The last cell of the recording indicator's grid: "Добавить" in a bordered tile that turns to the
// brand colour under the pointer.
class AddAppTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMinimumHeight = 38;

    explicit AddAppTile(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};

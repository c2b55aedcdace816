#pragma once

#include <QWidget>

// A 6 pt dot and "Подключено" in green, or a grey dot and "Отключено".
class D2StatusLabel : public QWidget
{
    Q_OBJECT

public:
    explicit D2StatusLabel(bool isOn, QWidget* parent = nullptr);

    QString text() const;
    QColor dotColor() const;
    QColor textColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on;
};

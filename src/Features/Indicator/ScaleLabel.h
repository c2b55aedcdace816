#pragma once

#include <QWidget>

// The result panel's text-size readout between its minus and plus buttons: a short text on a black
// capsule, with digits of equal width so the capsule keeps its width from 100% to 200%.
class ScaleLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ScaleLabel(const QString& value, QWidget* parent = nullptr);

    const QString& value() const { return m_value; }
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value;
};

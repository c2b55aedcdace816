#pragma once

#include <QAbstractButton>

// The D2 kit's small on/off switch, tinted with the brand colour; no caption of its own.
// Screen readers see a check box with the same "Вкл"/"Выкл" value as the design system's.
class D2Toggle : public QAbstractButton
{
    Q_OBJECT

public:
    explicit D2Toggle(bool isOn = false, QWidget* parent = nullptr);

    static constexpr int kWidth = 32;
    static constexpr int kHeight = 18;
    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

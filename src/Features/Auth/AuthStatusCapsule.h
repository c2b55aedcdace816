#pragma once

#include <QWidget>

// "Ждём подтверждения…" with a still lavender dot, on a white capsule with a pale border, 52
// points high: the sign-in screen's sign that it waits for the browser.
class AuthStatusCapsule : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 52;

    explicit AuthStatusCapsule(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

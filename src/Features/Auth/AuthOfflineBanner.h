#pragma once

#include <QWidget>

// The no-network capsule of the sign-in screen: a crossed-out wifi symbol and "Нет подключения к
// интернету" in white on orange, 26 points high.
class AuthOfflineBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 26;

    explicit AuthOfflineBanner(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

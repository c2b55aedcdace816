#pragma once

#include <QColor>
#include <QWidget>

// A panel filled with `background` and the named onboarding image scaled to cover it (aspect
// ratio kept, centred, the overhang cut off). It takes whatever size its layout gives it.
class OnbIllustration : public QWidget
{
    Q_OBJECT

public:
    OnbIllustration(const QString& image, const QColor& background, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
    QColor m_background;
};

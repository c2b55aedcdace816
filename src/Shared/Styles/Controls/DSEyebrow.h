#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QWidget>

// The eyebrow capsule above a screen title: a brand symbol and the section's name.
class DSEyebrow : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    DSEyebrow(const QString& icon, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_text;
};

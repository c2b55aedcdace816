#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QWidget>

// The small white capsule above a D2 title: a brand symbol and a word in spaced capitals.
class D2Pill : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    D2Pill(const QString& icon, const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_text;
};

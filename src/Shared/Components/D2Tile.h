#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QWidget>

// A 40 pt rounded square with a symbol: brand-tinted with a soft glow, or flat grey when off.
class D2Tile : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    explicit D2Tile(const QString& systemImage, bool isOff = false, QWidget* parent = nullptr);

    static constexpr int kSize = 40;
    QSize sizeHint() const override { return QSize(kSize, kSize); }
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_off;
};

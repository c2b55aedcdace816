#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

class DSHoverTracker;

// A 26 x 26 icon-only button on a soft tile; the tile turns brand (or danger) tinted on
// hover. The whole tile is its hit area; `help` is its tooltip and accessible name.
class DSIconButton : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    DSIconButton(const QString& systemImage, bool isDestructive = false, const QString& help = {},
                 QWidget* parent = nullptr);

    static constexpr int kSize = 26;
    bool isDestructive() const { return m_destructive; }
    bool isHovered() const;
    QColor tileColor() const;
    QColor symbolColor() const;
    QSize sizeHint() const override { return QSize(kSize, kSize); }
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_destructive;
    DSHoverTracker* m_hover;
};

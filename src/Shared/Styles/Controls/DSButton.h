#pragma once

#include "DSButtonStyle.h"
#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

class DSHoverTracker;

// A button in one of the three design-system styles. Pressed, it dims to 0.85 at once; hover
// changes ease over 0.16 s. The whole padded capsule is its hit area. It has no disabled look
// of its own: a screen that disables it dims it itself.
class DSButton : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    DSButton(const QString& title, const DSButtonStyle& style = DSPrimaryButtonStyle{},
             const QString& icon = {}, QWidget* parent = nullptr);

    const DSButtonStyle& buttonStyle() const { return m_style; }
    bool isHovered() const;
    // The whole button drawn at this opacity (a form's faded, unavailable action); 1 by default.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    struct Metrics
    {
        QFont font;
        double iconSize = 0;
        double iconGap = 0;
        double leading = 0;
        double trailing = 0;
        double vertical = 0;
    };
    Metrics metrics() const;
    QColor foreground() const;

    DSButtonStyle m_style;
    QString m_icon;
    DSHoverTracker* m_hover;
    double m_opacity = 1.0;
};

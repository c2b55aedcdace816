#pragma once

#include <QObject>

class QWidget;

// Paints the shadows of a widget's direct children that are DSShadowCasters, after the widget
// has painted itself and before the children paint, so every shadow lies under its caster.
// One host per parent; casters attach themselves and follow re-parenting.
class DSShadowHost : public QObject
{
    Q_OBJECT

public:
    // Makes sure `caster`'s current and future parents paint its shadows.
    static void attach(QWidget* caster);
    // Repaints the area of the caster's shadows in its parent (after a change of elevation).
    static void updateShadows(QWidget* caster);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DSShadowHost(QWidget* parent);
    static void ensureHost(QWidget* parent);
    void paintShadows(QWidget* parent);
};

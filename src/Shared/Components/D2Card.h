#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QPointer>
#include <QWidget>

class DSTransformEffect;
class DSTween;

// A white rounded card holding a column of rows; when interactive it rises 2 pt with a deeper
// violet shadow under the pointer (ease-out, 0.16 s). Off cards change only fill and border.
class D2Card : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    explicit D2Card(bool isOff = false, bool interactive = true, QWidget* parent = nullptr);

    void addRow(QWidget* row);
    void setInteractive(bool interactive);
    bool isRaised() const { return m_interactive && m_hovering; }
    qreal raiseProgress() const;
    QList<Shape> castShadows() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    bool m_off;
    bool m_interactive;
    bool m_hovering = false;
    DSTween* m_raise;
    QPointer<DSTransformEffect> m_effect;
};

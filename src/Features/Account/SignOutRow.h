#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

class DSHoverTracker;

// "Выйти из аккаунта" as a card of its own: one click runs its action at once, without asking.
// Its fill turns a faint red under the pointer.
class SignOutRow : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    explicit SignOutRow(QWidget* parent = nullptr);

    static QColor textColor();
    static QColor hoverFill();

    bool isHovered() const;
    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    DSHoverTracker* m_hover;
};

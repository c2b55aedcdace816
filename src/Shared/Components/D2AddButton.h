#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

class DSHoverTracker;

// The D2 call to action: white symbol and title on a brand gradient that darkens under the
// pointer (at once), with a soft brand glow below; `compact` only reduces the padding.
class D2AddButton : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    D2AddButton(const QString& title, const QString& systemImage = {}, bool compact = false,
                QWidget* parent = nullptr);

    bool isHovering() const;
    QColor gradientTop() const;
    QColor gradientBottom() const;
    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_compact;
    DSHoverTracker* m_hover;
};

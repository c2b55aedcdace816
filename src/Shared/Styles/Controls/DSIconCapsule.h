#pragma once

#include "Shared/Styles/DSShadow.h"
#include "Shared/Styles/DSShadowCaster.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

class QPainter;

// A capsule holding a small brand symbol and a word, as above a screen title. The eyebrow and the
// D2 pill are its two looks: each gives its font, colours, insets, body and shadows.
class DSIconCapsule : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    struct Look
    {
        QFont font;
        QColor iconColor;
        QColor textColor;
        // From the left edge to the symbol, and from the word to the right edge.
        double leading = 0;
        double trailing = 0;
        // Above and below the taller of the symbol and the word.
        double vertical = 0;
        std::function<void(QPainter&, const QRectF&)> paintBody;
        QList<DSShadow> shadows;
    };

    static constexpr double kIcon = 11;
    static constexpr double kSpacing = 7;

    DSIconCapsule(const QString& icon, const QString& text, Look look, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QString m_text;
    Look m_look;
};

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

class QPainter;

class QLayout;

// Empties a layout; its widgets leave at once and are deleted on a later turn, so a button may
// clear the layout that holds it from its own click.
void clearLayout(QLayout* layout);

// Fades the widget in over `ms` with an ease-out; the effect goes once it is whole.
void fadeIn(QWidget* widget, int ms);

// The island's system font at a pixel size and weight.
QFont islandFont(qreal size, QFont::Weight weight = QFont::Normal);

// A text drawn in one colour and font, shown verbatim (never as markup): on one line cut by its
// elide mode, or wrapped onto at most `maxLines` lines (0: as many as it needs), the last one cut
// at its end. Its ideal width is the text's own, up to its maximum width.
class IslandText : public QWidget
{
    Q_OBJECT

public:
    explicit IslandText(QWidget* parent = nullptr);
    IslandText(qreal size, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elide; }
    void setMaxLines(int lines);
    void setLineSpacing(qreal extra);
    // The lines as drawn in the current width, cuts included.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList layoutLines(qreal width) const;
    qreal lineHeight() const;

    QString m_text;
    QColor m_color;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    int m_maxLines = 1;
    qreal m_lineSpacing = 0;
};

// A borderless button that draws its own face: a capsule or a circle with a fill, an optional
// border (dashed or not), a text or a drawn symbol. A second look may be given for while the
// pointer rests on it. It never takes the keyboard focus.
class IslandButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill = Qt::transparent;
        QColor text = Qt::white;
        QColor border = Qt::transparent;
        qreal borderWidth = 1;
        // Drawn, left out; empty for a solid border.
        QList<qreal> dashes;
        // A shadow under the face, transparent for none.
        QColor shadow = Qt::transparent;

        friend bool operator==(const Look&, const Look&) = default;
    };
    // Draws a symbol in the rectangle with the colour.
    using Symbol = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    explicit IslandButton(const QString& text = {}, QWidget* parent = nullptr);

    // A circle of that diameter; otherwise a capsule of that height, padded left and right.
    void setCircle(int diameter);
    void setCapsule(int height, int padding);
    void setFontStyle(qreal size, QFont::Weight weight);
    void setLook(const Look& look);
    void setHoverLook(const Look& look);
    void setSymbol(Symbol symbol, qreal size);
    const Look& look() const { return m_hovered && m_hasHoverLook ? m_hoverLook : m_look; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Look m_look;
    Look m_hoverLook;
    bool m_hasHoverLook = false;
    bool m_hovered = false;
    bool m_circle = false;
    int m_height = 26;
    int m_padding = 12;
    qreal m_fontSize = 12;
    QFont::Weight m_weight = QFont::DemiBold;
    Symbol m_symbol;
    qreal m_symbolSize = 12;
};

// A rounded surface behind its children: a fill and an optional border inside its edge (dashed or
// not). A radius of −1 draws a capsule.
class IslandSurface : public QWidget
{
    Q_OBJECT

public:
    explicit IslandSurface(QWidget* parent = nullptr);

    void setSurface(const QColor& fill, qreal radius);
    void setBorder(const QColor& color, qreal width, const QList<qreal>& dashes = {});
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::transparent;
    qreal m_radius = 0;
    QColor m_border = Qt::transparent;
    qreal m_borderWidth = 1;
    QList<qreal> m_dashes;
};

// A small dot of one colour, with an optional ring over it or a glow around it.
class IslandDot : public QWidget
{
    Q_OBJECT

public:
    // The widget is the dot's box grown by `margin` on every side for the glow or halo.
    IslandDot(const QColor& color, qreal diameter, qreal margin = 0, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // A ring over the dot's edge.
    void setRing(const QColor& color, qreal width);
    // A halo behind the dot reaching `margin` beyond it.
    void setHalo(const QColor& color);
    // A soft glow of the dot's colour.
    void setGlow(bool glow);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    qreal m_diameter;
    qreal m_margin;
    QColor m_ring = Qt::transparent;
    qreal m_ringWidth = 0;
    QColor m_halo = Qt::transparent;
    bool m_glow = false;
};

// The island's symbols, drawn in code.
namespace IslandSymbols {

void paperclip(QPainter& painter, const QRectF& box, const QColor& color);
void arrowUp(QPainter& painter, const QRectF& box, const QColor& color);
void brain(QPainter& painter, const QRectF& box, const QColor& color);

} // namespace IslandSymbols

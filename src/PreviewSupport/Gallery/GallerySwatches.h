/*
 * Declares a widget that paints a list of name and colour pairs, with ready-made lists for two
 * palettes.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QWidget>

// A grid of named colour swatches (the palettes).
class GallerySwatches : public QWidget
{
    Q_OBJECT

public:
    using Swatch = QPair<QString, QColor>;

    explicit GallerySwatches(const QList<Swatch>& swatches, QWidget* parent = nullptr);

    static QList<Swatch> designTokens();
    static QList<Swatch> ksPalette();
    // Gives layouts the room the whole grid needs, as the painting never scales to the widget.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // List order is grid order; the list is set only by the constructor.
    QList<Swatch> m_swatches;
};

#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QWidget>

#include <optional>

// The floating panel of a sheet: the caller's content in a frame of fixed width (and fixed or
// natural height), filled with the sheet colour, clipped to 16 pt corners, with a hairline
// border and two deep shadows.
class DSSheetPanel : public QWidget, public DSShadowCaster
{
    Q_OBJECT

public:
    DSSheetPanel(QWidget* content, double width, std::optional<double> height, QWidget* parent = nullptr);

    static constexpr double kRadius = 16;
    QWidget* content() const { return m_content; }
    QSize panelSize() const;
    QList<Shape> castShadows() const override;

signals:
    // Without a fixed height: the content's natural height may have changed (a part of it was
    // shown or hidden), so whoever places the panel sizes it again.
    void naturalSizeChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Clicks inside the panel stay with it and never reach the backdrop.
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clipContent();

    QWidget* m_content;
    QWidget* m_border;
    double m_width;
    std::optional<double> m_height;
};

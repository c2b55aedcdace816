#pragma once

#include <QPainterPath>
#include <QRect>
#include <QWidget>

// A floating overlay window: frameless, above other windows, on every workspace, out of task bars,
// and never taking the keyboard focus, so a paste still lands in the user's application. Translucent
// where a compositor runs; without one the window is cut to its shape instead.
class OverlayPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OverlayPanel(QWidget* parent = nullptr);

    // Click-through panels let every click fall to the window below.
    void setClickThrough(bool clickThrough);
    bool isClickThrough() const;

    // The outline the window is cut to where no compositor draws translucency; the whole rectangle
    // when empty.
    void setShape(const QPainterPath& shape);

    // Places the panel at the frame as given, already fitted to its screen by the caller, and shows
    // it without activating it.
    void showAt(const QRect& frame);

    // The frame moved and shrunk as little as needed to lie inside the area.
    static QRect clampedTo(const QRect& frame, const QRect& area);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void prepareNativeWindow();
    void updateMask();

    QPainterPath m_shape;
    bool m_prepared = false;
    bool m_shaped = false;
};

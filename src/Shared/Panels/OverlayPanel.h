#pragma once

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <optional>

class OverlayWindowHints;

// A floating overlay window: frameless, above other windows, on every workspace, out of task bars,
// and never taking the keyboard focus, so a paste still lands in the user's application. Translucent
// where a compositor runs; without one its clear pixels would come out opaque, so the window is cut
// to the outline of what it draws instead and its contents' soft shadows are switched off.
class OverlayPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OverlayPanel(QWidget* parent = nullptr);

    // The window manager hints stated at every show; without them (previews, tests) the panel is a
    // plain tool window that counts on a compositor. The hints must outlive the panel.
    void setWindowHints(const OverlayWindowHints* hints);

    // Click-through panels let every click fall to the window below.
    void setClickThrough(bool clickThrough);
    bool isClickThrough() const;

    // Shaped, the window shows only the pixels its contents draw at least half opaque, following
    // every repaint (in the area repainted only), and drop shadows of its contents are off. A
    // content that knows its outline from its shapes (OutlinedContent) tells it; the others are
    // drawn off screen to find it. Until this is
    // called the panel asks its window hints at its first show whether a compositor runs.
    void setShaped(bool shaped);
    bool isShaped() const;
    // Whether the outline is taken again after every repaint of the contents (the default), or
    // only when the panel is shaped, resized or shown: for contents that move inside an outline
    // that only their size changes, so their animations do not redraw the whole panel for it.
    void setOutlineFollowsRepaints(bool follows);
    // The next repaint leaves the outline as it is if it reaches nothing outside `area` (in the
    // panel's coordinates): contents that move inside an outline of their own that stays, such as a
    // wave inside its pill, say so before they ask for their frame. A repaint that reaches further
    // takes the outline again as usual.
    void keepOutlineAt(const QRegion& area);

    // Places the panel at the frame as given, already fitted to its screen by the caller, and shows
    // it without activating it.
    void showAt(const QRect& frame);

    // The frame moved and shrunk as little as needed to lie inside the area.
    static QRect clampedTo(const QRect& frame, const QRect& area);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static QString title();
    void prepareNativeWindow();
    // Takes the whole outline again.
    void updateMask();
    // Takes the outline again only in the area repainted since it was last taken.
    void updateRepaintedMask();
    bool canShape() const;
    void applyOutline(const QRegion& outline);
    void applyShape(const QRegion& shape);
    // The pixels of the area that the contents draw at least half opaque.
    QRegion drawnOutline(const QRegion& area);
    void scheduleMaskUpdate();
    void enableShadows(bool enabled);

    const OverlayWindowHints* m_hints = nullptr;
    QRegion m_outline;
    QRegion m_repainted;
    QRegion m_outlineKept;
    // The window's shape: the outline, one pixel outside the window for an empty one, none unshaped.
    QRegion m_shape;
    bool m_prepared = false;
    std::optional<bool> m_shaped;
    bool m_rendering = false;
    bool m_maskPending = false;
    bool m_paintedInRequest = false;
    bool m_outlineFollowsRepaints = true;
};

#pragma once

#include "Features/Indicator/CapsuleElement.h"
#include "Features/Indicator/CapsuleItem.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRegion>

#include <chrono>
#include <optional>
#include <vector>

struct DSAnimation;
class DSTween;
class QPainter;

// What the capsule row has on show and how it is drawn: the elements laid out for the model, each
// fading and growing in, sliding to its place and growing under the pointer on tweens of its own;
// those that go fade out first when the row springs. It knows which of them move on their own and
// how fast, which area a frame must redraw, and keeps the still elements under the first moving
// one in a layer drawn once. Main thread only.
class CapsuleScene : public QObject
{
    Q_OBJECT

public:
    explicit CapsuleScene(QObject* parent = nullptr);

    // The spring of every change of the row's shape.
    static DSAnimation rowSpring();

    // Puts the laid-out elements on show, back to front. New ones fade in and moved ones slide
    // while `animate`, else they jump; those no longer laid out fade out while `animate`, else go
    // at once.
    void show(const std::vector<CapsuleElement>& next, bool animate);
    void clear();

    // The elements on show, back to front, without those fading out: they take no clicks.
    std::vector<CapsuleElement> elements() const;
    std::optional<CapsuleElement> element(CapsuleElement::Id id) const;
    // The topmost element on show whose shape holds the position.
    const CapsuleElement* elementAt(const QPointF& position) const;

    // Grows the hovered round button and shrinks the others back.
    void setHoveredItem(std::optional<CapsuleItem> item);
    // The moment the meeting timer counts from (the row's clock), none without a timer.
    void setTimerOrigin(std::optional<double> origin);

    // How often the quickest motion on show needs a frame; zero while nothing moves.
    std::chrono::milliseconds frameInterval() const;
    // What a frame at `time` draws again: what moves every frame, and what moves in steps only
    // when its step changed since the last frame. The area of a pulse ring whose look changed is
    // apart when it is the only ring on show; everything else is in `area`.
    struct Moved
    {
        QRegion area;
        QRect pulse;
        // The part of `area` drawn inside outlines that stay as they are (a wave inside its pill).
        QRegion insideOutline;
    };
    Moved movedAt(double time);

    // Where the elements on show draw at least half opaque: their bodies (a pill's capsule, a
    // button's disc) at their place and scale, while they are at least half faded in. Halos, rings
    // and shadows never are.
    QRegion outline();

    // The still layer is drawn again at the next paint: something it shows changed.
    void invalidate();
    // Draws what lies in `area` of a row of `size` at `ratio` device pixels per point.
    void paint(QPainter& painter, const QRegion& area, QSize size, qreal ratio, double time);

signals:
    // A tween moved: the whole row is drawn again.
    void changed();
    // An element finished fading out and left the scene.
    void removed();

private:
    struct Shown
    {
        CapsuleElement element;
        bool present = true;
        // The look a frame last drew of an element that moves in steps (a pulse ring's, the
        // timer's tick).
        std::optional<qint64> look;
    };

    void place(const CapsuleElement& element, bool animate);
    void tweenMoved();
    // The step an element that moves in steps shows at `time`; nothing for one that moves every
    // frame.
    std::optional<qint64> lookAt(const Shown& shown, double time) const;
    // How many elements, back to front, lie under the first that moves on its own (none when
    // nothing moves), and the layer they are drawn into.
    size_t stillBelowMotion() const;
    void paintStillLayer(size_t count, QSize size, qreal ratio, double time);

    const Shown* shownAt(const QPointF& position) const;
    DSTween* presence(CapsuleElement::Id id);
    DSTween* position(CapsuleElement::Id id);
    DSTween* hoverScale(CapsuleItem item);
    // The element's scale now (growing in, hovered), its frame where its position tween has it,
    // that frame at the scale, and the area its drawing may cover at that scale.
    double scaleOf(const Shown& shown);
    QRectF placedFrame(const Shown& shown);
    QRectF scaledFrame(const Shown& shown);
    QRectF drawnBounds(const Shown& shown);
    // Where an element that moves every frame changes between its frames.
    QRectF movingInside(const Shown& shown);
    void paintElement(QPainter& painter, const Shown& shown, double time);

    std::vector<Shown> m_shown;
    std::optional<double> m_timerOrigin;

    QImage m_stillLayer;
    size_t m_stillLayerCount = 0;
    bool m_stillLayerValid = false;

    QHash<int, DSTween*> m_presence;
    QHash<int, DSTween*> m_position;
    QHash<int, DSTween*> m_hoverScale;
};

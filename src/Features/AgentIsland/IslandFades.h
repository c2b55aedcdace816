#pragma once

#include "Shared/Styles/DSAnimation.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DSTransformEffect;
class QBoxLayout;
class QVariantAnimation;
class QWidget;

// Fades the rows of a box layout in and out along a curve. A row that leaves is taken out of the
// layout at once, so that the rows after it move up, but is still drawn where it was while it
// fades, then hidden and put back in its place. Nothing runs at rest.
class IslandFades : public QObject
{
    Q_OBJECT

public:
    // `rows` are every widget of `layout`, in their order there; those given to show() come and
    // go, the others stay.
    IslandFades(QBoxLayout* layout, QList<QWidget*> rows, QObject* parent = nullptr);
    ~IslandFades() override;

    // Shows or hides rows, fading along the curve, at once without one. Those that leave go
    // first, so that they keep the places they had before those that come take theirs.
    void show(const QList<std::pair<QWidget*, bool>>& rows, const std::optional<DSAnimation>& curve);
    void show(QWidget* row, bool shown, const std::optional<DSAnimation>& curve);
    // The row is hidden already but still drawn while it fades out.
    bool isLeaving(const QWidget* row) const;
    // The row's opacity now: 1 unless it fades.
    qreal opacity(const QWidget* row) const;
    // The row's fade, none while it does not fade; its time drives it.
    QVariantAnimation* fade(const QWidget* row) const;
    bool isRunning() const;
    // Ends every fade at once where it was going.
    void settle();

private:
    struct Presence
    {
        QWidget* row = nullptr;
        QVariantAnimation* fade = nullptr;
        DSTransformEffect* effect = nullptr;
        DSAnimation curve;
        qreal from = 0;
        qreal to = 1;
        qreal opacity = 1;
        // Its stretch in the layout, kept while it is out.
        int stretch = 0;
        bool leaving = false;
    };

    Presence* presence(const QWidget* row) const;
    Presence& presenceOf(QWidget* row);
    void startFade(Presence& p, qreal to, const DSAnimation& curve);
    void setOpacity(Presence& p, qreal opacity);
    void endFade(Presence& p);
    void putBack(QWidget* row);

    QBoxLayout* m_layout;
    QList<QWidget*> m_rows;
    std::vector<std::unique_ptr<Presence>> m_presences;
};

#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

// The mark of the brain the voice agent runs on, drawn on the disc colour that belongs to it.
// Identifiers are compared exactly; anything unknown, and none, draws the burst.
class BrainBadge
{
public:
    enum class Mark
    {
        Ring,
        Slash,
        Burst,
    };

    explicit BrainBadge(std::optional<QString> brainID);

    static Mark mark(const std::optional<QString>& brainID);
    static QColor background(const std::optional<QString>& brainID);

    // 13 x 13 for the ring, 16 x 16 otherwise.
    QSizeF size() const;
    // Centred in `frame`.
    void paint(QPainter& painter, const QRectF& frame) const;

private:
    Mark m_mark;
};

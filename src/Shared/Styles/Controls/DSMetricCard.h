#pragma once

#include "DSSurfaceFrame.h"

class DSLabel;

// A statistics tile: a large figure, a caption and a footer on a card that takes the full
// width offered. Labels passed as figure or footer take the card's styles unless they set
// their own.
class DSMetricCard : public DSSurfaceFrame
{
    Q_OBJECT

public:
    DSMetricCard(const QString& label, QWidget* value, QWidget* footer, QWidget* parent = nullptr);

    DSLabel* caption() const { return m_caption; }

private:
    DSLabel* m_caption;
};

#include "Shared/OnboardingKit/OnbSplit.h"

#include "Shared/OnboardingKit/Onb.h"

#include <QHBoxLayout>

OnbSplit::OnbSplit(QWidget* left, QWidget* right, QWidget* parent)
    : QWidget(parent), m_left(left), m_right(right)
{
    auto* column = new QWidget;
    column->setFixedWidth(Onb::leftColumn);
    auto* columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(left, 0, Qt::AlignHCenter);

    // A child widget is always clipped to its own rectangle, so the right column never spills over.
    right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(column);
    layout->addWidget(right, 1);
}

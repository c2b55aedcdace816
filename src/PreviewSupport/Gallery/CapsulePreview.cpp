#include "CapsulePreview.h"

#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/IndicatorView.h"
#include "Models/Indicator/RecordingOverlayModel.h"

#include <QVBoxLayout>

CapsulePreview::CapsulePreview(const SetUp& setUp, const QSize& size, QWidget* parent)
    : QWidget(parent), m_model(new RecordingOverlayModel(this))
{
    // Every field is set before the capsule exists, so it starts in its final look.
    setUp(*m_model);
    m_view = new IndicatorView(*m_model, this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(Qt::gray));
    setPalette(palette);
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

CapsuleRow& CapsulePreview::row() const
{
    return *m_view->capsuleRow();
}

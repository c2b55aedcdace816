#include "PreviewSupport/Playground/PlaygroundSheet.h"

#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSTween.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

PlaygroundSheet::PlaygroundSheet(QWidget* parent)
    : QWidget(parent), m_panel(new DSSurfaceFrame(DSElevation::card, DSRadius::block, Qt::white, this)),
      m_backdrop(new DSTween(0, this))
{
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(
        new DSLabel(QStringLiteral("Настройки"), DSTextStyle::cardTitle, DSColors::dsInk(), m_panel));
    auto* line = new DSLabel(QStringLiteral("Лист: подложка dsFade 0.22s, панель dsSheet 0.32s."),
                             DSTextStyle::body, DSColors::dsSecondary(), m_panel);
    line->setWrapping(true);
    column->addWidget(line);
    column->addStretch(1);
    m_panel->setFixedSize(kPanelSize);
    DSEnter::apply(m_panel, DSEntrance::sheet, 0.32);
    connect(m_backdrop, &DSTween::valueChanged, this, qOverload<>(&QWidget::update));
    m_backdrop->animateTo(1, DSAnimation::dsSnappy(0.32));
}

void PlaygroundSheet::leave()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel->hide();
    connect(m_backdrop, &DSTween::finished, this, &QObject::deleteLater);
    m_backdrop->animateTo(0, DSAnimation::dsSnappy(0.32));
}

void PlaygroundSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor backdrop(Qt::black);
    backdrop.setAlphaF(float(kBackdropOpacity * m_backdrop->value()));
    painter.fillRect(rect(), backdrop);
}

void PlaygroundSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        emit closeRequested();
    }
    event->accept();
}

void PlaygroundSheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

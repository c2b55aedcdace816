#include "Features/Integrations/IntegrationsErrorCard.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr double kRadius = 8;

QColor red(double opacity)
{
    return Color::withOpacity(Color::hex(0xFF3B30), opacity);
}

} // namespace

IntegrationsErrorCard::IntegrationsErrorCard(const QString& message, QWidget* parent) : QWidget(parent)
{
    auto* sign = new QLabel(this);
    sign->setPixmap(DSIcon::pixmap(QStringLiteral("exclamationmark.triangle"), KSFont::ksBody().pointSizeF(),
                                   red(0.7), devicePixelRatioF()));
    m_message = new QLabel(message, this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFont(KSFont::ksBody());
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, red(0.8));
    m_message->setPalette(palette);

    auto* retry = new QPushButton(tr("Повторить"), this);
    retry->setFont(KSFont::ksBodyMedium());
    retry->setCursor(Qt::PointingHandCursor);
    retry->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                        " padding: 0; }")
                             .arg(KSColors::ksBrand().name()));
    connect(retry, &QPushButton::clicked, this, &IntegrationsErrorCard::retryRequested);
    m_retry = retry;

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(sign, 0, Qt::AlignVCenter);
    layout->addWidget(m_message, 1);
    layout->addWidget(retry, 0, Qt::AlignVCenter);
}

QString IntegrationsErrorCard::message() const
{
    return m_message->text();
}

void IntegrationsErrorCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(red(0.2), 1));
    painter.setBrush(red(0.05));
    painter.drawRoundedRect(bounds, kRadius, kRadius);
}

/*
 * Lays out an error as a dark rounded card: a badge with the symbol, a column with title and
 * optional detail, an optional action button and a close button. The constructor builds the
 * widgets once from its own copy of the error, and presses go straight to the callbacks passed in.
 * On a language change the stored error is swapped for its translated form and the texts are
 * written into the existing widgets.
 */
#include "Features/Indicator/ErrorCardView.h"

#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Panels/PanelShadow.h"
#include "Shared/Styles/DSIcon.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBadgeSize = 32;
constexpr double kErrorSymbolSize = 14;

// The label is returned without a parent; it gets one when its layout is placed in the card. Plain
// text format keeps any markup in an error message from being interpreted, and word wrap makes the
// label's height depend on its width.
QLabel* plainLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(KSFont::ksSystem(pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* iconBadge(const OverlayError& error)
{
    // The error's symbol in white on a disc of its tone; the symbol's name is kept as the badge's
    // accessible name so assistive tools can tell the kinds of error apart.
    auto* badge = new QLabel;
    badge->setFixedSize(kBadgeSize, kBadgeSize);
    badge->setAccessibleName(error.icon);
    // The pixmap is sized in device pixels but painted in points: at a ratio of 2 it holds 64 by
    // 64 pixels, while the drawing below still uses 32 by 32.
    const qreal dpr = qApp->devicePixelRatio();
    QPixmap picture(QSize(kBadgeSize, kBadgeSize) * dpr);
    picture.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined, so the corners around the disc must be cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::tone(error.tone));
    const QRectF disc(0, 0, kBadgeSize, kBadgeSize);
    painter.drawEllipse(disc);
    DSIcon::paint(painter, disc, error.icon, kErrorSymbolSize, Qt::white, QFont::DemiBold);
    // Painting has to end before the label takes the pixmap.
    painter.end();
    badge->setPixmap(picture);
    return badge;
}

} // namespace

ErrorCardView::ErrorCardView(const OverlayError& error, std::function<void()> onAction,
                             std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_error(error)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(kMaxWidth);
    // Tells an outer layout to ask for the height at a given width, since wrapped text grows
    // taller as the card narrows.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    PanelShadow::apply(*this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(iconBadge(error), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_title = plainLabel(error.title, 13, QFont::DemiBold, Qt::white);
    column->addWidget(m_title);
    if (error.detail) {
        m_detail = plainLabel(*error.detail, 12, QFont::Normal, QColor::fromRgbF(0.663f, 0.663f, 0.706f));
        column->addWidget(m_detail);
    }
    // The stretch gives spare width to the text; badge and buttons keep theirs.
    row->addLayout(column, 1);

    // Needs both a title and a callable action, which is why the click handler can call it
    // unchecked.
    if (error.buttonTitle && onAction) {
        m_action = new QPushButton(*error.buttonTitle);
        m_action->setFocusPolicy(Qt::NoFocus);
        m_action->setFixedHeight(30);
        // The radius is half the fixed height of 30, giving round ends; change them together.
        m_action->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: none;"
                           " border-radius: 15px; padding: 0 12px; font-size: 12px; font-weight: 600; }")
                .arg(IndicatorStyle::ink.name()));
        connect(m_action, &QPushButton::clicked, this, [onAction = std::move(onAction)] { onAction(); });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }

    m_close = new QPushButton(QStringLiteral("✕"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFixedSize(26, 26);
    m_close->setToolTip(tr("Закрыть"));
    m_close->setStyleSheet(
        QStringLiteral("QPushButton { background: rgba(255, 255, 255, 20); color: #c8c8d0;"
                       " border: none; border-radius: 13px; font-size: 10px; font-weight: bold; }"));
    connect(m_close, &QPushButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) {
            onClose();
        }
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}

QSize ErrorCardView::sizeHint() const
{
    // Asks for the full maximum width and the height the wrapped text needs there.
    return QSize(kMaxWidth, heightForWidth(kMaxWidth));
}

void ErrorCardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) {
        return;
    }
    m_error = m_error.inCurrentLanguage();
    m_title->setText(m_error.title);
    // Only a part that has both its widget and a new text is rewritten; no widget is added or
    // removed here.
    if (m_detail && m_error.detail) {
        m_detail->setText(*m_error.detail);
    }
    if (m_action && m_error.buttonTitle) {
        m_action->setText(*m_error.buttonTitle);
    }
    m_close->setToolTip(tr("Закрыть"));
}

void ErrorCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(IndicatorStyle::ink);
    painter.drawRoundedRect(rect(), 16, 16);
}

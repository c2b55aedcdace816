#include "PreviewSupport/Playground/RecognitionRow.h"

#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSHoverReveal.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kRecognitionTextLines = 2;

DSSurfaceFrame* copyChip(QWidget* parent)
{
    auto* chip = new DSSurfaceFrame(DSElevation::control, 8, DSColors::dsFill(), parent);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(5);
    const double size = DSTextSpec::of(DSTextStyle::buttonSmall).size;
    auto* icon = new QLabel(chip);
    const qreal dpr = chip->devicePixelRatioF();
    QPixmap pixmap = DSIcon::pixmap(QStringLiteral("doc.on.doc"), size, DSColors::dsText(), dpr);
    icon->setPixmap(pixmap);
    icon->setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    row->addWidget(icon);
    row->addWidget(
        new DSLabel(QStringLiteral("Скопировать"), DSTextStyle::buttonSmall, DSColors::dsText(), chip));
    chip->adjustSize();
    return chip;
}

} // namespace

RecognitionRow::RecognitionRow(const QString& text, QWidget* parent)
    : DSHoverLift(12, parent), m_text(text),
      m_textLabel(new DSLabel(text, DSTextStyle::bodyLarge, DSColors::dsText(), this)),
      m_chip(copyChip(this)), m_chipReveal(DSHoverReveal::apply(m_chip, false, DSHoverReveal::Edge::top, 4))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 18);
    column->setSpacing(10);
    column->addWidget(
        new DSLabel(QStringLiteral("8 сент., 22:21"), DSTextStyle::caption, DSColors::dsSecondary(), this));
    m_textLabel->setWrapping(true);
    const DSTextSpec bodyLarge = DSTextSpec::of(DSTextStyle::bodyLarge);
    const QFontMetricsF metrics(bodyLarge.font());
    m_textLabel->setMaximumHeight(
        int(std::ceil(metrics.lineSpacing() * kRecognitionTextLines + bodyLarge.extraLineSpacing())));
    column->addWidget(m_textLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_chip->raise();
}

const QStringList& RecognitionRow::sampleTexts()
{
    static const QStringList texts{
        QStringLiteral(
            "Давай кое-что выясним. На Linux-клиенте мне не нравится задержка в получении данных."),
        QStringLiteral("Привет! Как твои дела? Давай встретимся и выпьем чашечку кофе."),
        QStringLiteral(
            "Проверь, пожалуйста, как ведёт себя список после долгой диктовки — кажется, прокрутка "
            "подскакивает к началу."),
    };
    return texts;
}

bool RecognitionRow::isChipShown() const
{
    return m_chipReveal->isVisible();
}

void RecognitionRow::enterEvent(QEnterEvent* event)
{
    DSHoverLift::enterEvent(event);
    m_chipReveal->setVisible(true);
}

void RecognitionRow::leaveEvent(QEvent* event)
{
    DSHoverLift::leaveEvent(event);
    m_chipReveal->setVisible(false);
}

void RecognitionRow::resizeEvent(QResizeEvent* event)
{
    DSHoverLift::resizeEvent(event);
    placeChip();
}

// An overlay in the top-right corner: it never changes the row's size.
void RecognitionRow::placeChip()
{
    m_chip->adjustSize();
    m_chip->move(width() - kChipInset - m_chip->width(), kChipInset);
}

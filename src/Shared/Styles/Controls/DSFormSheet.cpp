/*
 * Assembles a sheet from a header, the caller's fields and a bottom band of the caller's actions.
 * The constructor does all the layout; afterwards the only behaviour is that a click on the close
 * button is passed on as closeRequested, which the owner has to act on. The added widgets become
 * children of the sheet or its band and are deleted with them.
 */
#include "DSFormSheet.h"

#include "DSCloseButton.h"
#include "DSLabel.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The band's fill with a hairline along its top edge, over the whole width of the sheet.
class ActionBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The hairline is drawn second, or the fill would cover it. Its 0.5 is in logical units, one
    // device pixel at a scale of 2.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Color::hex(0xF2F1F6));
        painter.fillRect(QRectF(0, 0, width(), 0.5), Color::withOpacity(DSColors::dsLineBase(), 0.08));
    }
};

QFont titleFont()
{
    QFont font = KSFont::ksSystem(20, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    return font;
}

} // namespace

DSFormSheet::DSFormSheet(const QString& title, const QList<QWidget*>& fields, const QList<QWidget*>& actions,
                         QWidget* parent)
    : QWidget(parent), m_close(new DSCloseButton), m_band(new ActionBand)
{
    auto* column = new QVBoxLayout(this);
    // No margins here, so that the band reaches the sheet's edges; the header, the fields and the
    // band's contents each bring their own inset of 26.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(26, 22, 26, 0);
    header->setSpacing(8);
    auto* titleLabel = new DSLabel(title);
    titleLabel->setExplicitFont(titleFont());
    titleLabel->setColor(DSColors::dsInk());
    header->addWidget(titleLabel, 0, Qt::AlignVCenter);
    // The stretch takes the free width, keeping the title leading and the close button trailing.
    header->addStretch(1);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* fieldColumn = new QVBoxLayout;
    fieldColumn->setContentsMargins(26, 20, 26, 0);
    fieldColumn->setSpacing(16);
    for (QWidget* field : fields) {
        fieldColumn->addWidget(field);
    }
    column->addLayout(fieldColumn);
    // Separates the fields from the band, as the field column has no bottom margin of its own.
    column->addSpacing(22);

    auto* band = new QHBoxLayout(m_band);
    band->setContentsMargins(26, 14, 26, 14);
    band->setSpacing(10);
    // A stretch ahead of the actions packs them at the trailing end, in the order given.
    band->addStretch(1);
    for (QWidget* action : actions) {
        band->addWidget(action, 0, Qt::AlignVCenter);
    }
    column->addWidget(m_band);
    connect(m_close, &QAbstractButton::clicked, this, &DSFormSheet::closeRequested);
}

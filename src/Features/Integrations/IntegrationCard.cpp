/*
 * Builds a card once from its row: a header with icon, title block and controls, then the
 * description below. Colours, opacity and the switch's position all derive from the row's
 * isEnabled during construction. Clicks leave the card as signals and change nothing in it.
 */
#include "Features/Integrations/IntegrationCard.h"

#include "Features/Integrations/ElidedLabel.h"
#include "Features/Integrations/IntegrationIcon.h"
#include "Shared/Components/D2ConfigButton.h"
#include "Shared/Components/D2StatusLabel.h"
#include "Shared/Components/D2Toggle.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr double kOffButtonOpacity = 0.4;

void paintText(QWidget* label, const QColor& color)
{
    // Works on a copy of the label's own palette, so its other colour roles stay as they are.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

DSLabel* description(const IntegrationRow& row)
{
    // Wrapped in full at the card's width, 4 pt between lines; the card grows with it.
    auto* label = new DSLabel(row.description);
    label->setExplicitFont(KSFont::ksBody());
    label->setExtraLineSpacing(4);
    label->setWrapping(true);
    QSizePolicy grows(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Makes layouts ask for the height at the width actually given, which a wrapped text needs.
    grows.setHeightForWidth(true);
    label->setSizePolicy(grows);
    label->setColor(row.isEnabled ? KSColors::ksInk3() : Color::hex(0xB6B5BF));
    return label;
}

} // namespace

IntegrationCard::IntegrationCard(const IntegrationRow& row, QWidget* parent)
    : D2Card(!row.isEnabled, true, parent), m_row(row)
{
    addRow(buildHeader());
    addRow(description(m_row));
}

QWidget* IntegrationCard::buildTitleBlock()
{
    auto* block = new QWidget;
    auto* title = new ElidedLabel(m_row.displayName, block);
    title->setFont(KSFont::ksHeadline());
    paintText(title, m_row.isEnabled ? Color::hex(0x211F29) : Color::hex(0x9B99A3));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(title);
    // The alignment keeps the status label at its own width instead of stretching it across the
    // block.
    layout->addWidget(new D2StatusLabel(m_row.isEnabled, block), 0, Qt::AlignLeft);
    return block;
}

QWidget* IntegrationCard::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 13);
    layout->setSpacing(12);
    layout->addWidget(new IntegrationIcon(m_row.name, header));
    // The title asks for no width of its own, so this stretch is what gives it the spare room and
    // pushes the controls to the right edge.
    layout->addWidget(buildTitleBlock(), 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    // Without settings no button is made and m_configButton stays null, so users of configButton()
    // have to check it.
    if (m_row.hasConfig()) {
        m_configButton = new D2ConfigButton(QStringLiteral("gearshape"), tr("Настроить"), header);
        m_configButton->setEnabled(m_row.isEnabled);
        m_configButton->setOpacity(m_row.isEnabled ? 1.0 : kOffButtonOpacity);
        connect(m_configButton, &D2ConfigButton::clicked, this, &IntegrationCard::configureRequested);
        controls->addWidget(m_configButton);
    }
    m_toggle = new D2Toggle(m_row.isEnabled, header);
    m_toggle->setAccessibleName(m_row.displayName);
    connect(m_toggle, &D2Toggle::clicked, this, [this](bool checked) {
        // The switch shows the row, not the click: it moves when a new row says so.
        m_toggle->setChecked(m_row.isEnabled);
        // With the row on, a click arrives as false: the switch is put back to on and false is
        // sent out. The signal comes last because its receiver may replace this card.
        emit toggleRequested(checked);
    });
    controls->addWidget(m_toggle);
    layout->addLayout(controls);
    return header;
}

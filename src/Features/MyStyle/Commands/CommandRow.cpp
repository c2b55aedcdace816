/*
 * Shows one command as a row: a coloured rail, a category symbol, texts, actions revealed under
 * the pointer and a switch. The constructor builds the widgets once, and render fills them from
 * m_command, both at the start and after each setCommand. Clicks go out through the three
 * callbacks and leave the record alone. A change of state therefore becomes visible only when the
 * owner passes in a new record.
 */
#include "Features/MyStyle/Commands/CommandRow.h"

#include "Features/MyStyle/Commands/CommandCategorizer.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSHoverReveal.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSTextSpec.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The box has a fixed size, so the titles of different rows line up whichever symbol is drawn.
constexpr int kSymbolBox = 26;
constexpr double kSymbolSize = 15;

// The category symbol, tinted by the command's state.
class CategorySymbol : public QWidget
{
public:
    explicit CategorySymbol(QWidget* parent) : QWidget(parent) { setFixedSize(kSymbolBox, kSymbolBox); }

    // Icon and colour are set together and repainted once, as both depend on the record.
    void set(const QString& icon, const QColor& color)
    {
        m_icon = icon;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DSIcon::paint(painter, rect(), m_icon, kSymbolSize, m_color, QFont::Medium);
    }

private:
    QString m_icon;
    QColor m_color;
};

class Rail : public QWidget
{
public:
    explicit Rail(QWidget* parent) : QWidget(parent) { setFixedSize(3, 30); }

    void setColor(const QColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }

private:
    QColor m_color;
};

} // namespace

CommandRow::CommandRow(const CommandRecord& command, Action onEdit, Action onDelete, Action onToggle,
                       QWidget* parent)
    : QWidget(parent), m_command(command)
{
    m_surface = new DSSurfaceFrame(DSElevation::row, 12, DSColors::dsSurface(), this);
    m_rail = new Rail(m_surface);
    m_symbol = new CategorySymbol(m_surface);
    m_title = new ElidedTextLabel(DSTextSpec::of(DSTextStyle::rowTitle).font(), DSColors::dsInk(), m_surface);
    // Created empty: the text comes from the category that render works out.
    m_category = new DSLabel({}, m_surface);
    QFont captionFont = KSFont::ksSystem(10, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    m_category->setExplicitFont(captionFont);
    m_category->setColor(DSColors::dsTertiary());
    m_description =
        new ElidedTextLabel(DSTextSpec::of(DSTextStyle::caption).font(), DSColors::dsSecondary(), m_surface);

    // Edit and delete share one container, so a single reveal shows or hides both. It starts
    // hidden.
    auto* actions = new QWidget(m_surface);
    m_edit = new DSIconButton(QStringLiteral("pencil"), false, tr("Изменить"), actions);
    m_delete = new DSIconButton(QStringLiteral("trash"), true, tr("Удалить"), actions);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(6);
    actionsLayout->addWidget(m_edit);
    actionsLayout->addWidget(m_delete);
    m_reveal = DSHoverReveal::apply(actions, false, DSHoverReveal::Edge::trailing);

    m_switch = new DSSwitch(command.is_active, m_surface);

    auto* caption = new QHBoxLayout;
    caption->setSpacing(8);
    caption->addWidget(m_category);
    caption->addWidget(m_description, 1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addLayout(caption);

    auto* layout = new QHBoxLayout(m_surface);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(14);
    layout->addWidget(m_rail);
    layout->addWidget(m_symbol);
    // The texts take the spare width, which keeps the actions and the switch at the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(actions);
    layout->addWidget(m_switch);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);

    m_hover = new DSHoverTracker(this, DSAnimation::dsHover());
    // One signal drives both effects of the pointer: the actions appear and the surface changes
    // its elevation, and both go back when the pointer leaves.
    connect(m_hover, &DSHoverTracker::hoveredChanged, this, [this](bool hovered) {
        m_reveal->setVisible(hovered);
        m_surface->setElevation(hovered ? DSElevation::rowHover : DSElevation::row);
    });
    // The callbacks are moved into the connections, which keep them as long as the row exists.
    // They must hold a function, since a click calls them unchecked.
    connect(m_edit, &QAbstractButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    connect(m_delete, &QAbstractButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    // The switch shows the record: a click only reports the wish, the list brings the new state.
    connect(m_switch, &QAbstractButton::clicked, this, [this, onToggle = std::move(onToggle)] {
        // For an active command a click sets the switch back to on and then calls onToggle; it
        // goes off when setCommand brings a record with is_active false. Restoring comes first, so
        // nothing of the row is touched after the callback.
        m_switch->setOn(m_command.is_active);
        onToggle();
    });
    // Has to come last, because render writes to the widgets made above.
    render();
}

void CommandRow::setCommand(const CommandRecord& command)
{
    m_command = command;
    render();
}

void CommandRow::render()
{
    // Worked out anew on each render, so an edited name or description can change the symbol and
    // the caption.
    const CommandCategorizer::Category category = CommandCategorizer::categorize(m_command);
    const bool active = m_command.is_active;
    // The casts here and below rely on the constructor, which stores a Rail and a CategorySymbol
    // in these members.
    static_cast<Rail*>(m_rail)->setColor(active ? DSColors::dsBrand() : DSColors::dsRailOff());
    static_cast<CategorySymbol*>(m_symbol)->set(category.icon,
                                                active ? DSColors::dsBrand() : DSColors::dsTertiary());
    m_title->setText(m_command.display_name);
    m_title->setColor(active ? DSColors::dsInk() : DSColors::dsSecondary());
    // Upper-cased for display alone; the categorizer's name stays as it is.
    m_category->setText(category.name.toUpper());
    m_description->setText(m_command.description);
    // Brings the switch in line with the record, including after a toggle that the owner has
    // carried out.
    m_switch->setOn(active);
    setToolTip(m_command.description.toHtmlEscaped());
}

/*
 * Draws one dictionary entry as a table row with the heard phrase, its replacement, the kind and
 * the controls. A hover tracker drives two things: its signal shows or hides the edit and delete
 * buttons, and its progress tints the background in paintEvent. Clicks are passed to the
 * callbacks, and the entry kept by the row is not changed by them.
 */
#include "Features/MyStyle/Dictionary/DictionaryRow.h"

#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSHoverTracker.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSTag.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSHoverReveal.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr quint32 kArrowColor = 0xC3BFD0;

} // namespace

// Builds the row from the entry. The three callbacks are moved into the click handlers, which own
// them from then on and call them without a check, so none may be empty.
DictionaryRow::DictionaryRow(const DictionaryEntry& entry, Action onEdit, Action onDelete, Action onToggle,
                             QWidget* parent)
    : QWidget(parent), m_entry(entry)
{
    // A disabled entry has both texts in the secondary colour, so it can be told apart without
    // looking at the switch.
    const bool enabled = entry.isEnabled;
    m_heard = new ElidedTextLabel(KSFont::ksSystem(13.5),
                                  enabled ? DSColors::dsText() : DSColors::dsSecondary(), this);
    m_heard->setText(entry.heard);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(DSIcon::pixmap(QStringLiteral("arrow.right"), 11, Color::hex(kArrowColor),
                                    devicePixelRatioF(), QFont::Medium));
    m_replacement = new ElidedTextLabel(KSFont::ksSystem(13.5, QFont::Medium),
                                        enabled ? DSColors::dsInk() : DSColors::dsSecondary(), this);
    m_replacement->setText(entry.replacement);
    auto* replacement = new QHBoxLayout;
    replacement->setSpacing(8);
    replacement->addWidget(arrow);
    replacement->addWidget(m_replacement, 1);

    auto* kind = new QWidget(this);
    // The kind and the controls have fixed widths, so these columns line up from row to row
    // whatever the tag or the texts contain.
    kind->setFixedWidth(kTypeWidth);
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->addWidget(new DSTag(kindTitle(entry.kind), kind));
    kindLayout->addStretch(1);

    auto* actions = new QWidget(this);
    actions->setFixedWidth(kToggleWidth);
    auto* buttons = new QWidget(actions);
    m_edit = new DSIconButton(QStringLiteral("pencil"), false, tr("Изменить"), buttons);
    m_delete = new DSIconButton(QStringLiteral("trash"), true, tr("Удалить"), buttons);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(6);
    buttonsLayout->addWidget(m_edit);
    buttonsLayout->addWidget(m_delete);
    // The buttons start hidden and are shown by the hover handler below.
    m_reveal = DSHoverReveal::apply(buttons, false, DSHoverReveal::Edge::trailing, 0);
    m_switch = new DSSwitch(enabled, actions);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(8);
    // Takes up the spare width, which keeps the switch at the right edge of its column.
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(buttons);
    actionsLayout->addWidget(m_switch);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(kGap);
    // The heard phrase and the arrow with its replacement have the same stretch, so they share the
    // width left by the fixed columns evenly.
    layout->addWidget(m_heard, 1);
    layout->addLayout(replacement, 1);
    layout->addWidget(kind);
    layout->addWidget(actions);

    // Gives the full texts, which the labels may cut short. Escaping matters because Qt tooltips
    // can interpret their text as rich text, and tag-like characters in a phrase would then be
    // taken as markup.
    setToolTip((entry.heard + QStringLiteral(" → ") + entry.replacement).toHtmlEscaped());
    m_hover = new DSHoverTracker(this, DSAnimation::dsHover());
    connect(m_hover, &DSHoverTracker::hoveredChanged, this,
            [this](bool hovered) { m_reveal->setVisible(hovered); });
    connect(m_edit, &QAbstractButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    connect(m_delete, &QAbstractButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });
    // The switch shows the entry: a click only reports the wish, the store brings the new state.
    connect(m_switch, &QAbstractButton::clicked, this, [this, onToggle = std::move(onToggle)] {
        // Undoes whatever the click did to the switch: for an enabled entry it goes back to on.
        // This comes before the callback, so that a new state delivered during the callback is not
        // overwritten by the old one.
        m_switch->setOn(m_entry.isEnabled);
        onToggle();
    });
}

// Any kind other than a term gets the snippet title.
QString DictionaryRow::kindTitle(DictionaryEntry::Kind kind)
{
    return kind == DictionaryEntry::Kind::term ? tr("термин") : tr("сниппет");
}

void DictionaryRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background follows the hover progress, so it fades between the two colours instead of
    // jumping. It has to be painted first, or it would cover the line.
    painter.fillRect(
        rect(), Color::interpolate(DSColors::dsSurface(), DSColors::dsSurfaceSubtle(), m_hover->progress()));
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.07);
    // A faint divider along the bottom edge, half a logical pixel high: in a row 52 high it starts
    // at 51.5. On a display with a scale of 2 that is one physical pixel.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
}

/*
 * Builds the card once in the constructor and afterwards switches only its badge and its trailing
 * part. m_granted and m_onFix together choose what stands at the end: the granted text with its
 * check mark, the button, or the note. setGranted() and setFixAction() change these two and then
 * call updateState(), the one place that sets visibility; setNote() and setDescription() replace
 * text alone.
 */
#include "Shared/Components/System/PermissionRow.h"

#include "Shared/Components/System/PermissionRowStyle.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSShadowHost.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* labelIn(const QString& text, const QFont& font, const QString& styleSheet)
{
    // Plain text keeps QLabel from detecting markup in the string and rendering it as rich text.
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(styleSheet);
    return label;
}

// A symbol the size of the font's text, in the colour given.
QPixmap symbol(const QString& name, const QFont& font, const QColor& color, qreal dpr)
{
    // QFont::pixelSize() is -1 for a font sized in points; QFontInfo gives the pixel size really
    // used.
    return DSIcon::pixmap(name, QFontInfo(font).pixelSize(), color, dpr);
}

} // namespace

PermissionRow::PermissionRow(const QString& icon, const QString& title, const QString& description,
                             QWidget* parent)
    : QWidget(parent), m_icon(icon), m_badge(new QLabel), m_checkLabel(new QLabel),
      m_grantedLabel(
          labelIn(tr("Разрешено"), KSFont::ksBodyMedium(), PermissionRowStyle::grantedStyleSheet())),
      m_noteLabel(labelIn(QString(), KSFont::ksBody(), PermissionRowStyle::noteStyleSheet())),
      m_button(new QPushButton(tr("Разрешить")))
{
    // Must match the id selector in cardStyleSheet(), or the card loses its background and border.
    setObjectName(QStringLiteral("permissionRow"));
    // Without this attribute a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(PermissionRowStyle::cardStyleSheet());
    DSShadowHost::attach(this);

    m_badge->setFixedSize(PermissionRowStyle::kBadgeSize, PermissionRowStyle::kBadgeSize);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setAccessibleName(icon);
    auto* titleLabel = labelIn(title, KSFont::ksCalloutStrong(), PermissionRowStyle::titleStyleSheet());
    m_descriptionLabel = labelIn(description, KSFont::ksBody(), PermissionRowStyle::descriptionStyleSheet());
    m_descriptionLabel->setWordWrap(true);
    m_checkLabel->setPixmap(symbol(QStringLiteral("checkmark.circle.fill"), KSFont::ksBody(),
                                   KSColors::ksGreen(), devicePixelRatioF()));
    m_button->setFont(KSFont::ksBodyStrong());
    m_button->setStyleSheet(PermissionRowStyle::buttonStyleSheet());
    m_button->setCursor(Qt::PointingHandCursor);
    // m_onFix is looked up at the click, so an action set or replaced after construction is the
    // one that runs.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_onFix) {
            m_onFix();
        }
    });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(m_descriptionLabel);
    // The labels and the button were made without a parent; joining this layout makes them
    // children of the row, which then deletes them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);
    row->addWidget(m_badge);
    // The stretch gives the texts all spare width and so pushes the trailing part to the end.
    row->addLayout(texts, 1);
    auto* granted = new QHBoxLayout;
    granted->setSpacing(6);
    granted->addWidget(m_checkLabel);
    granted->addWidget(m_grantedLabel);
    row->addLayout(granted);
    row->addWidget(m_noteLabel);
    row->addWidget(m_button);
    // Has to come after the layout has adopted the widgets: setVisible(true) on a widget without a
    // parent would open it as a window of its own.
    updateState();
}

QList<DSShadowCaster::Shape> PermissionRow::castShadows() const
{
    return {{QRectF(rect()), PermissionRowStyle::kCardRadius, PermissionRowStyle::cardShadow()}};
}

void PermissionRow::setFixAction(std::function<void()> onFix)
{
    m_onFix = std::move(onFix);
    // An action turns the note into the button, and an empty function turns it back, so visibility
    // is worked out again.
    updateState();
}

void PermissionRow::setNote(const QString& note)
{
    m_noteLabel->setText(note);
}

void PermissionRow::setDescription(const QString& description)
{
    m_descriptionLabel->setText(description);
}

QString PermissionRow::description() const
{
    return m_descriptionLabel->text();
}

void PermissionRow::setGranted(bool granted)
{
    // The permission views re-check every second and a half; an unchanged answer restyles nothing.
    if (granted == m_granted) {
        return;
    }
    m_granted = granted;
    updateState();
}

bool PermissionRow::offersFix() const
{
    // isHidden() reflects the button's own setting; isVisible() would also be false while the row
    // itself is not on screen.
    return !m_button->isHidden();
}

// Follows the same choice as updateState(). Not granted and without an action it returns the note,
// which is empty until setNote() is called.
QString PermissionRow::trailingText() const
{
    if (m_granted) {
        return m_grantedLabel->text();
    }
    return offersFix() ? m_button->text() : m_noteLabel->text();
}

void PermissionRow::updateState()
{
    m_badge->setStyleSheet(PermissionRowStyle::badgeStyleSheet(m_granted));
    m_badge->setPixmap(symbol(m_icon, PermissionRowStyle::badgeSymbolFont(),
                              PermissionRowStyle::badgeSymbolColor(m_granted), devicePixelRatioF()));
    m_checkLabel->setVisible(m_granted);
    m_grantedLabel->setVisible(m_granted);
    m_button->setVisible(!m_granted && m_onFix);
    m_noteLabel->setVisible(!m_granted && !m_onFix);
}

#include "Shared/Components/System/PermissionRow.h"

#include "Shared/Components/System/PermissionRowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBadgeSize = 38;

} // namespace

PermissionRow::PermissionRow(const QString& glyph, const QString& title, const QString& description,
                             QWidget* parent)
    : QWidget(parent), m_badge(new QLabel(glyph)), m_checkLabel(new QLabel(QStringLiteral("✓"))),
      m_grantedLabel(new QLabel(QStringLiteral("Разрешено"))), m_noteLabel(new QLabel),
      m_button(new QPushButton(QStringLiteral("Разрешить")))
{
    setObjectName(QStringLiteral("permissionRow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(PermissionRowStyle::cardStyleSheet());

    m_badge->setFixedSize(kBadgeSize, kBadgeSize);
    m_badge->setAlignment(Qt::AlignCenter);
    auto* titleLabel = new QLabel(title);
    titleLabel->setStyleSheet(PermissionRowStyle::titleStyleSheet());
    auto* descriptionLabel = new QLabel(description);
    descriptionLabel->setStyleSheet(PermissionRowStyle::descriptionStyleSheet());
    descriptionLabel->setWordWrap(true);
    m_checkLabel->setStyleSheet(PermissionRowStyle::grantedStyleSheet());
    m_grantedLabel->setStyleSheet(PermissionRowStyle::grantedStyleSheet());
    m_noteLabel->setStyleSheet(PermissionRowStyle::noteStyleSheet());
    m_button->setStyleSheet(PermissionRowStyle::buttonStyleSheet());
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_onFix) {
            m_onFix();
        }
    });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(descriptionLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);
    row->addWidget(m_badge);
    row->addLayout(texts, 1);
    auto* granted = new QHBoxLayout;
    granted->setSpacing(6);
    granted->addWidget(m_checkLabel);
    granted->addWidget(m_grantedLabel);
    row->addLayout(granted);
    row->addWidget(m_noteLabel);
    row->addWidget(m_button);
    updateState();
}

void PermissionRow::setFixAction(std::function<void()> onFix)
{
    m_onFix = std::move(onFix);
    updateState();
}

void PermissionRow::setNote(const QString& note)
{
    m_noteLabel->setText(note);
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
    return !m_button->isHidden();
}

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
    m_checkLabel->setVisible(m_granted);
    m_grantedLabel->setVisible(m_granted);
    m_button->setVisible(!m_granted && m_onFix);
    m_noteLabel->setVisible(!m_granted && !m_onFix);
}

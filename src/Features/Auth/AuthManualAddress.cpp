/*
 * Shows an address in a read-only field with a button that copies it, making these widgets only on
 * demand. setAddress drives the block: the first address that is not empty runs build, and later
 * ones change just the text and the visibility. m_field doubles as the sign that the parts exist,
 * so code that may run earlier tests for them first.
 */
#include "Features/Auth/AuthManualAddress.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 400;

} // namespace

AuthManualAddress::AuthManualAddress(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->setSpacing(8);
    // Hidden explicitly, so that showing the parent does not bring up an empty block.
    hide();
}

// The hint, the field and its button are made with the first address: most sign-ins never need
// them, and the sign-in screen's first picture does not wait for them.
void AuthManualAddress::build()
{
    // setAddress calls this each time it has gone past its own check, so a second run must not add
    // a second set of widgets.
    if (m_field) {
        return;
    }
    // The cast holds because the constructor installed a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    m_hint =
        new DSLabel(tr("Откройте этот адрес в любом браузере и подтвердите вход — Kestro продолжит сам."));
    m_hint->setObjectName(QStringLiteral("manualAddressHint"));
    m_hint->setExplicitFont(KSFont::ksSystem(13));
    m_hint->setColor(Onb::muted());
    m_hint->setWrapping(true, kWidth);
    m_hint->setVisible(m_hintShown);
    layout->addWidget(m_hint, 0, Qt::AlignLeft);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("manualAddress"));
    m_field->setReadOnly(true);
    m_field->setFont(KSFont::ksSystem(12));
    m_field->setFixedWidth(kWidth - 110);
    m_field->setAccessibleName(tr("Адрес входа"));
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 5px 8px;"
                       " background: white; color: %2; }")
            .arg(Onb::pillBorder().name(QColor::HexArgb), Onb::text().name()));
    line->addWidget(m_field);
    m_copy = new OnbTextButton(tr("Копировать"), true, this);
    m_copy->setObjectName(QStringLiteral("copyAddressButton"));
    connect(m_copy, &OnbTextButton::clicked, this, &AuthManualAddress::copy);
    line->addWidget(m_copy, 0, Qt::AlignVCenter);
    m_copied = new DSLabel(tr("Скопировано"), this);
    m_copied->setExplicitFont(KSFont::ksSystem(13));
    m_copied->setColor(Onb::muted());
    m_copied->hide();
    line->addWidget(m_copied, 0, Qt::AlignVCenter);
    line->addStretch(1);
    layout->addLayout(line);
}

void AuthManualAddress::setAddress(const QUrl& address)
{
    const QString text = address.toString(QUrl::FullyEncoded);
    // Nothing has been built yet, so there is nothing to hide and no reason to build.
    if (text.isEmpty() && !m_field) {
        return;
    }
    build();
    // The same address again leaves the selection and the copied note alone. A new one is shown
    // from its beginning, and the note, which spoke of the old address, goes.
    if (text != m_field->text()) {
        m_field->setText(text);
        m_field->setCursorPosition(0);
        m_copied->hide();
    }
    setVisible(!text.isEmpty());
}

void AuthManualAddress::setHintShown(bool shown)
{
    // Kept even while there is no label, since build reads it on making one.
    m_hintShown = shown;
    if (m_hint) {
        m_hint->setVisible(shown);
    }
}

QString AuthManualAddress::address() const
{
    return m_field ? m_field->text() : QString();
}

void AuthManualAddress::copy()
{
    // Only the button made in build leads here, so m_field exists.
    QGuiApplication::clipboard()->setText(m_field->text());
    m_copied->show();
}

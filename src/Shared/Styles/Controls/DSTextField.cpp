/*
 * Wraps a frameless line edit in the input box's padding. The edit is the only store of the text:
 * text() reads it, setText() writes it, and its textChanged signal is passed on as this class's
 * own.
 */
#include "DSTextField.h"

#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <limits>

DSTextField::DSTextField(const QString& placeholder, const QString& text, QWidget* parent)
    : DSInputBox(parent), m_edit(new QLineEdit)
{
    // No length limit of its own: whatever is typed or pasted is kept.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // Set before the connect below, so the initial text emits no textChanged.
    m_edit->setText(text);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(placeholder);
    m_edit->setFont(KSFont::ksSystem(13));
    m_edit->setTextMargins(0, 0, 0, 0);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, DSColors::dsText());
    palette.setColor(QPalette::PlaceholderText, DSColors::dsTertiary());
    m_edit->setPalette(palette);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 11, 14, 11);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchFocusOf(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &DSTextField::textChanged);
}

QString DSTextField::text() const
{
    return m_edit->text();
}

void DSTextField::setText(const QString& text)
{
    // Emits textChanged when the text differs from the current one, just as typing does.
    m_edit->setText(text);
}

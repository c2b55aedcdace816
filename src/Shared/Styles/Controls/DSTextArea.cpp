#include "DSTextArea.h"

#include "DSTextLayout.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

constexpr double kLineSpacing = 3.9;

} // namespace

DSTextArea::DSTextArea(const QString& placeholder, const QString& text, double minHeight, QWidget* parent)
    : DSInputBox(parent), m_placeholder(placeholder), m_edit(new QPlainTextEdit)
{
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFont(KSFont::ksSystem(13));
    m_edit->setAccessibleName(placeholder);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setAutoFillBackground(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, DSColors::dsText());
    m_edit->setPalette(palette);
    m_edit->document()->setDocumentMargin(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 7, 9, 7);
    layout->addWidget(m_edit);
    setMinimumHeight(static_cast<int>(minHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusProxy(m_edit);
    watchFocusOf(m_edit);
    m_edit->setPlainText(text);
    applyLineSpacing();
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        applyLineSpacing();
        update();
        emit textChanged(this->text());
    });
}

QString DSTextArea::text() const
{
    return m_edit->toPlainText();
}

void DSTextArea::setText(const QString& text)
{
    m_edit->setPlainText(text);
}

bool DSTextArea::isPlaceholderShown() const
{
    return m_edit->document()->isEmpty();
}

void DSTextArea::applyLineSpacing()
{
    if (m_applying) {
        return;
    }
    m_applying = true;
    QTextBlockFormat format;
    format.setLineHeight(kLineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(m_edit->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    m_applying = false;
}

void DSTextArea::paintEvent(QPaintEvent* event)
{
    DSInputBox::paintEvent(event);
    if (!isPlaceholderShown()) {
        return;
    }
    QPainter painter(this);
    DSTextLayout::draw(painter, QPointF(14, 12), m_placeholder, KSFont::ksSystem(13), DSColors::dsTertiary(),
                       0, width() - 28);
}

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
// The editor's inner inset inside its own padding, which puts the first typed line where the
// placeholder stands: 9 + 5 from the leading edge, 7 + 5 from the top.
constexpr double kEditorInset = 5;
constexpr QPointF kPlaceholderOrigin{14, 12};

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
    m_edit->document()->setDocumentMargin(kEditorInset);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 7, 9, 7);
    layout->addWidget(m_edit);
    setMinimumHeight(static_cast<int>(minHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFocusProxy(m_edit);
    watchFocusOf(m_edit);
    setText(text);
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

// New text starts a new undo history; its spacing is not a step in it.
void DSTextArea::setText(const QString& text)
{
    m_applying = true;
    m_edit->setPlainText(text);
    m_applying = false;
    QTextDocument* document = m_edit->document();
    document->setUndoRedoEnabled(false);
    applyLineSpacing();
    document->setUndoRedoEnabled(true);
}

bool DSTextArea::isPlaceholderShown() const
{
    return m_edit->document()->isEmpty();
}

// Only blocks without the spacing get it: a new line inherits it from the line it was split from,
// and an undo brings back blocks as they were, so typing and undoing record no formatting steps
// of their own and the undo history stays the user's.
void DSTextArea::applyLineSpacing()
{
    if (m_applying) {
        return;
    }
    m_applying = true;
    QTextBlockFormat format;
    format.setLineHeight(kLineSpacing, QTextBlockFormat::LineDistanceHeight);
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat current = block.blockFormat();
        if (current.lineHeightType() == QTextBlockFormat::LineDistanceHeight &&
            current.lineHeight() == kLineSpacing) {
            continue;
        }
        QTextCursor cursor(block);
        cursor.mergeBlockFormat(format);
    }
    m_applying = false;
}

void DSTextArea::paintEvent(QPaintEvent* event)
{
    DSInputBox::paintEvent(event);
    if (!isPlaceholderShown()) {
        return;
    }
    QPainter painter(this);
    DSTextLayout::draw(painter, kPlaceholderOrigin, m_placeholder, KSFont::ksSystem(13),
                       DSColors::dsTertiary(), 0, width() - 2 * kPlaceholderOrigin.x());
}

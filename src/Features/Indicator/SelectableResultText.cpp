/*
 * Shows read-only text whose size changes smoothly, and reports the height it needs. Two sizes are
 * kept: the target changes at once in setFontSize and is what heights are measured with, while the
 * shown size follows the animation through applyPixelSize. A new text rebuilds the document,
 * whereas a new size only restyles it. prepareDocument sets up both the visible document and the
 * temporary one in heightFor, so the two are laid out by the same rules.
 */
#include "Features/Indicator/SelectableResultText.h"

#include "Shared/Extensions/KSFont.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace {

QFont textFont(int pixelSize)
{
    return KSFont::ksSystem(pixelSize, QFont::Light);
}

// Lines one and a half times the size of the text apart, as a page would set them.
void applyLineHeight(QTextDocument& document, int pixelSize)
{
    QTextBlockFormat block;
    block.setLineHeight(1.5 * pixelSize, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(block);
}

// Setting the text starts the page afresh, so the right margin and the line height are applied
// after it.
void prepareDocument(QTextDocument& document, const QString& text, int pixelSize)
{
    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    document.setDefaultFont(textFont(pixelSize));
    document.setPlainText(text);
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setRightMargin(SelectableResultText::kRightPadding);
    document.rootFrame()->setFrameFormat(frame);
    applyLineHeight(document, pixelSize);
}

} // namespace

SelectableResultText::SelectableResultText(const QString& text, double fontSize, QWidget* parent)
    : QTextBrowser(parent), m_targetPixelSize(pixelSizeFor(fontSize))
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    viewport()->setCursor(Qt::IBeamCursor);
    // A page to read, not to edit: no caret.
    setCursorWidth(0);

    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Text, QColor(255, 255, 255, 230));
    // The accent at 55 %, in every state of the window: the overlay is never the active window.
    colours.setColor(QPalette::Highlight, QColor(153, 102, 255, 140));
    colours.setColor(QPalette::HighlightedText, QColor(255, 255, 255, 230));
    setPalette(colours);

    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_resize.setDuration(kResizeMs);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    m_resize.setEasingCurve(curve);
    // Sizes are applied in whole pixels, so successive animation values often round to the size
    // already shown and applyPixelSize drops them.
    connect(&m_resize, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyPixelSize(int(std::lround(value.toDouble()))); });

    m_shownPixelSize = m_targetPixelSize;
    setFont(textFont(m_shownPixelSize));
    // An empty text equals the initial m_loadedText, so setResultText would return early; the page
    // is formatted here for that case.
    prepareDocument(*document(), QString(), m_shownPixelSize);
    setResultText(text);
}

// A font's pixel size must be above zero, hence the floor of 1: 0.3 gives 1, and 16.5 gives 17.
int SelectableResultText::pixelSizeFor(double fontSize)
{
    return std::max(1, int(std::lround(fontSize)));
}

void SelectableResultText::setResultText(const QString& text)
{
    if (text.normalized(QString::NormalizationForm_C) ==
        m_loadedText.normalized(QString::NormalizationForm_C)) {
        // Leaving the document alone keeps the selection and the scroll position.
        return;
    }
    m_loadedText = text;
    prepareDocument(*document(), text, m_shownPixelSize);
    updateGeometry();
}

void SelectableResultText::setFontSize(double fontSize)
{
    const int target = pixelSizeFor(fontSize);
    // Compared with the target, not the shown size, so repeating a request midway does not restart
    // the transition.
    if (target == m_targetPixelSize) {
        return;
    }
    m_targetPixelSize = target;
    m_resize.stop();
    // Starts from the size reached so far: a move from 16 to 20 that is redirected to 24 at 18
    // runs on from 18 without a jump.
    m_resize.setStartValue(double(m_shownPixelSize));
    m_resize.setEndValue(double(target));
    m_resize.start();
    updateGeometry();
}

void SelectableResultText::applyPixelSize(int pixelSize)
{
    if (pixelSize == m_shownPixelSize) {
        return;
    }
    // A change of the document's default font lays the same text out again; the selection and the
    // scroll position stay where they are.
    m_shownPixelSize = pixelSize;
    // Read before the new layout, which can move the bar, and put back after it; the bar limits
    // the value to its new range.
    const int scroll = verticalScrollBar()->value();
    setFont(textFont(pixelSize));
    document()->setDefaultFont(font());
    applyLineHeight(*document(), pixelSize);
    verticalScrollBar()->setValue(scroll);
}

int SelectableResultText::heightFor(const QString& text, double fontSize, int width)
{
    QTextDocument document;
    prepareDocument(document, text, pixelSizeFor(fontSize));
    // A negative text width would turn wrapping off, so the width is at least 1. The right padding
    // comes out of it: at 500, lines wrap within 483.
    document.setTextWidth(std::max(1, width));
    const double height = document.documentLayout()->documentSize().height();
    return std::min(int(std::ceil(height)), kMaxHeight);
}

int SelectableResultText::heightForWidth(int width) const
{
    // The size the text is heading for, so that a window measured during a transition fits its end.
    return heightFor(m_loadedText, m_targetPixelSize, width);
}

QSize SelectableResultText::sizeHint() const
{
    return {kDefaultWidth, heightForWidth(kDefaultWidth)};
}

// A height of zero lets the layout make the view shorter than its text, which then scrolls.
QSize SelectableResultText::minimumSizeHint() const
{
    return {kMinimumWidth, 0};
}

/*
 * Writes styled runs into a QTextDocument through one cursor. header(), section() and bullet() are
 * fixed styles on top of add(), which opens a paragraph when the run before it ended with a line
 * feed. That state is kept in m_atParagraphStart between calls, so runs must be added in reading
 * order.
 */
#include "Services/MeetingExport/MeetingDocumentBuilder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextOption>

namespace {

// Qt lays tab stops out in pixels of the screen's resolution and scales them to the paint
// device's (here one unit per point), so a stop in points is given in those pixels.
double tabUnitsPerPoint()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots per inch the factor is 96 / 72, so a stop at 14 points is given as about 18.7
    // pixels. Without a screen 96 is assumed.
    return (screen ? qRound(screen->logicalDotsPerInchY()) : 96) / 72.0;
}

} // namespace

MeetingDocumentBuilder::MeetingDocumentBuilder() : m_document(std::make_unique<QTextDocument>())
{
    m_document->setDocumentMargin(0);
    m_document->setUndoRedoEnabled(false);
    m_cursor = QTextCursor(m_document.get());
}

QColor MeetingDocumentBuilder::ink()
{
    return QColor::fromRgbF(0.11f, 0.10f, 0.16f);
}

QColor MeetingDocumentBuilder::soft()
{
    return QColor::fromRgbF(0.27f, 0.26f, 0.32f);
}

QColor MeetingDocumentBuilder::muted()
{
    return QColor::fromRgbF(0.52f, 0.51f, 0.57f);
}

void MeetingDocumentBuilder::add(const QString& text, double size, QFont::Weight weight, const QColor& color,
                                 const Paragraph& paragraph, bool strike)
{
    // Only the first run of a paragraph sets its spacing and indent; the `paragraph` passed with
    // later runs has no effect.
    if (m_atParagraphStart) {
        QTextBlockFormat block;
        block.setTopMargin(paragraph.before);
        block.setBottomMargin(paragraph.after);
        block.setLineHeight(paragraph.lineSpacing, QTextBlockFormat::LineDistanceHeight);
        if (paragraph.indent > 0) {
            block.setLeftMargin(paragraph.indent);
            // The negative first-line indent cancels the left margin for the mark, while wrapped
            // lines stay at the indent.
            block.setTextIndent(-paragraph.indent);
            block.setTabPositions(
                {QTextOption::Tab(paragraph.indent * tabUnitsPerPoint(), QTextOption::LeftTab)});
        }
        // A new document already holds one block. It is formatted in place, as inserting another
        // would leave a blank paragraph on top.
        if (m_empty) {
            m_cursor.setBlockFormat(block);
        } else {
            m_cursor.insertBlock(block);
        }
        m_empty = false;
    }
    QTextCharFormat format;
    format.setFontFamilies({QGuiApplication::font().family()});
    format.setFontPointSize(size);
    format.setFontWeight(weight);
    format.setForeground(color);
    format.setFontStrikeOut(strike);
    QString run = text;
    // The closing line feed is remembered, not inserted: the next run opens the block with its own
    // format, and the document does not end in an empty paragraph.
    m_atParagraphStart = run.endsWith(QLatin1Char('\n'));
    if (m_atParagraphStart) {
        run.chop(1);
    }
    m_cursor.insertText(run, format);
}

void MeetingDocumentBuilder::header(const QString& title, const QString& meta, const QString& subtitle)
{
    add(title + QLatin1Char('\n'), 20, QFont::Bold, ink(), {0, 4});
    add(meta + QLatin1Char('\n'), 10.5, QFont::Normal, muted(), {0, 2});
    add(subtitle + QLatin1Char('\n'), 10.5, QFont::DemiBold, muted(), {0, 14});
}

void MeetingDocumentBuilder::section(const QString& heading)
{
    add(heading + QLatin1Char('\n'), 13, QFont::DemiBold, ink(), {12, 6});
}

void MeetingDocumentBuilder::bullet(const QString& text, const QString& mark, bool strike)
{
    add(mark + QLatin1Char('\t') + text + QLatin1Char('\n'), 11, QFont::Normal, strike ? muted() : ink(),
        {0, 4, 14}, strike);
}

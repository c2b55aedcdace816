#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

struct Meeting;

// Builds one meeting document run by run: every run carries its font size and weight, colour,
// paragraph spacing (before, after, line spacing) and optionally a strike-through line. Bullets
// hang: the mark stands at the margin and a tab takes the text to the indent.
class MeetingDocumentBuilder
{
public:
    struct Paragraph
    {
        double before = 0;
        double after = 0;
        double indent = 0;
        double lineSpacing = 2.5;
    };

    static QColor ink();
    static QColor soft();
    static QColor muted();

    MeetingDocumentBuilder();

    // Appends one run; a run that starts after a line feed starts a new paragraph of `paragraph`.
    void add(const QString& text, double size, QFont::Weight weight, const QColor& color,
             const Paragraph& paragraph, bool strike = false);
    // The title, the meta line and the subtitle.
    void header(const QString& title, const QString& meta, const QString& subtitle);
    void section(const QString& heading);
    void bullet(const QString& text, const QString& mark = QStringLiteral("•"), bool strike = false);

    std::unique_ptr<QTextDocument> take() { return std::move(m_document); }

private:
    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;
    bool m_atParagraphStart = true;
    bool m_empty = true;
};

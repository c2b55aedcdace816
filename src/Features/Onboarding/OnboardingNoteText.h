#pragma once

#include <QTimer>
#include <QWidget>

// The text area's content in the trials' notes window: the trial's text with, while it is being
// produced, a violet "▍" right after its last character, on a lavender highlight when it stands for
// a selection; or, with no text, a blinking violet bar and a grey placeholder. 16 pt with 6 points
// between lines, inset 18 points above and below and 20 at the sides; as tall as its wrapped text.
// The bar is visible during the first half of every wall-clock second and redrawn each half second.
class OnboardingNoteText : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCaretIntervalMs = 500;

    explicit OnboardingNoteText(QWidget* parent = nullptr);

    void setContent(const QString& text, const QString& placeholder, bool typingGlyph, bool highlighted);
    QString text() const { return m_text; }
    QString placeholder() const { return m_placeholder; }
    bool showsTypingGlyph() const { return m_typingGlyph; }
    bool isHighlighted() const { return m_highlighted; }

    // Whether the blinking bar is visible at a time given in milliseconds since 1 January 2001 UTC.
    static bool caretVisibleAt(qint64 msSinceReference);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shownText() const;

    QString m_text;
    QString m_placeholder;
    bool m_typingGlyph = false;
    bool m_highlighted = false;
    QTimer m_caretTimer;
};

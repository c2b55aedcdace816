#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

class QTextLayout;

// Plain text in which the first occurrence of a phrase (case-insensitive, diacritics kept) is
// marked like a highlighter stroke: its own font and colour over a rounded box, one box per
// line the phrase covers. An optional suffix follows the text directly. Nothing is markup.
class HighlightedText : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 5;
    static constexpr double kHorizontalPadding = 5;
    static constexpr double kVerticalPadding = 2;

    HighlightedText(const QString& text, const std::optional<QString>& highlight, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setHighlight(const std::optional<QString>& highlight);
    void setBoxColor(const QColor& color);
    void setMatchFont(const QFont& font);
    void setMatchColor(const std::optional<QColor>& color);
    void setSuffix(const std::optional<QString>& suffix);
    void setTextColor(const QColor& color);
    // The suffix's own colour (a transparent one keeps its room); the text colour when unset.
    void setSuffixColor(const std::optional<QColor>& color);
    // Extra room between two lines.
    void setLineSpacing(double spacing);

    // Position and length of the marked phrase in the text, if any.
    std::optional<std::pair<int, int>> match() const;
    // The boxes painted behind the phrase, for a given width (one per line it covers).
    QList<QRectF> highlightBoxes(double width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Wide enough that the natural size never wraps.
    static constexpr double kUnboundedWidth = 100000;

    QString fullText() const;
    void layout(QTextLayout& textLayout, double width) const;
    // The boxes behind the phrase at `found` (position, length) in a text already laid out.
    static QList<QRectF> boxesIn(const QTextLayout& textLayout, std::pair<int, int> found);
    static int heightOf(const QTextLayout& textLayout);

    QString m_text;
    std::optional<QString> m_highlight;
    QColor m_boxColor;
    QFont m_matchFont;
    std::optional<QColor> m_matchColor;
    std::optional<QString> m_suffix;
    QColor m_textColor;
    std::optional<QColor> m_suffixColor;
    double m_lineSpacing = 0;
};

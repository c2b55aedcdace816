#pragma once

#include "Shared/Styles/DSTextStyle.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

// A plain-text label in one of the design system's text styles (or an explicit font), with
// the style's tracking, capitals and extra line spacing. It never interprets markup.
class DSLabel : public QWidget
{
    Q_OBJECT

public:
    explicit DSLabel(const QString& text = {}, QWidget* parent = nullptr);
    DSLabel(const QString& text, DSTextStyle style, const QColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextStyle(DSTextStyle style, bool numeric = false);
    // A font set directly (a mark whose size or tracking is its own) replaces the style.
    void setExplicitFont(const QFont& font);
    // Every digit takes the advance of the widest one, so figures that change keep their width.
    void setEvenFigures(bool even);
    // Extra space between wrapped lines, in points; a later style or font resets it.
    void setExtraLineSpacing(double spacing);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QFont textFont() const { return m_font; }
    double extraLineSpacing() const { return m_extraLineSpacing; }
    bool hasOwnStyle() const { return m_ownStyle; }
    // Applies a style and colour handed down by a container unless the label set its own.
    void adoptStyle(DSTextStyle style, bool numeric, const QColor& color);
    // Wraps at the available width, or at `maxWidth` when narrower; one line when off.
    void setWrapping(bool wrap, double maxWidth = -1);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // What a screen reader hears instead of the text shown (a figure still counting up is heard
    // as its value); nothing: the text.
    void setSpokenText(std::optional<QString> spoken);

private:
    double wrapWidthFor(double available) const;
    // The text's size laid out at a wrap width. A layout asks the same few widths again and again
    // (the size hints, the height at each width it tries), and each answer shapes the whole text:
    // the last few answers are kept until the text or its look changes.
    QSizeF measured(double wrapWidth) const;
    void textChanged();

    QString m_text;
    std::optional<QString> m_spokenText;
    QFont m_font;
    QColor m_color;
    double m_extraLineSpacing = 0;
    bool m_wrap = false;
    double m_maxWrapWidth = -1;
    bool m_ownStyle = false;
    bool m_evenFigures = false;

    mutable std::vector<std::pair<double, QSizeF>> m_measured;

    QList<QTextLayout::FormatRange> figureRanges() const;
};

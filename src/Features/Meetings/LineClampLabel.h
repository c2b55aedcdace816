#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// Plain text that wraps at the available width onto at most `maxLines` lines; the last line ends in
// an ellipsis when the text goes on. Used for previews and notices whose length comes from data.
class LineClampLabel : public QWidget
{
    Q_OBJECT

public:
    LineClampLabel(const QFont& font, const QColor& color, int maxLines, double extraLineSpacing = 0,
                   QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // The lines as drawn at `width`, the last one elided when the text was cut.
    QStringList visibleLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
    double m_extraLineSpacing;
};

#pragma once

#include <QWidget>

// A dictated text on at most two lines; the second line ends in an ellipsis when the text is
// longer. The full text is the tooltip of the card that shows it.
class RecognitionText : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLines = 2;

    explicit RecognitionText(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // The lines as drawn at the current width, the last one elided when the text goes on.
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;
    double lineHeight() const;

    QString m_text;
    QFont m_font;
    double m_extraSpacing;
};

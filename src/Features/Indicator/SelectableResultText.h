#pragma once

#include <QTextBrowser>
#include <QVariantAnimation>

// The result panel's text: white light text on black that the user can select with the mouse or the
// keyboard and copy, scrolling vertically when it is long. The text is always plain text, never
// markup. A new size of text grows or shrinks smoothly and keeps the selection and the scroll
// position; only a new text replaces the page.
class SelectableResultText : public QTextBrowser
{
    Q_OBJECT

public:
    // The tallest the view asks to be, and the width it assumes when it is offered none.
    static constexpr int kMaxHeight = 500;
    static constexpr int kDefaultWidth = 500;
    // Room kept free at the right of the text.
    static constexpr int kRightPadding = 17;
    static constexpr int kResizeMs = 280;
    static constexpr int kMinimumWidth = 60;

    SelectableResultText(const QString& text, double fontSize, QWidget* parent = nullptr);

    // A text that differs only in its Unicode composition counts as the same text.
    void setResultText(const QString& text);
    // Moves the text size to the new size over a short transition.
    void setFontSize(double fontSize);

    QString resultText() const { return m_loadedText; }
    // The size the text is drawn at now (during a transition, the size reached so far).
    int shownPixelSize() const { return m_shownPixelSize; }
    int targetPixelSize() const { return m_targetPixelSize; }

    // The height the text needs at a width, at most kMaxHeight: what the view asks for.
    static int heightFor(const QString& text, double fontSize, int width);
    // The text size in whole pixels: halves round away from zero.
    static int pixelSizeFor(double fontSize);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // No floor of its own: the height is what the text needs.
    QSize minimumSizeHint() const override;

private:
    void applyPixelSize(int pixelSize);

    QString m_loadedText;
    int m_shownPixelSize = 0;
    int m_targetPixelSize = 0;
    QVariantAnimation m_resize;
};

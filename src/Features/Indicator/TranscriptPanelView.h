#pragma once

#include "Models/DetectedCommand.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class HighlightedText;
class QScrollArea;

// The dark panel above the capsule with the dictation's transcript: bright with a blinking cursor
// while the dictation runs, dimmed once it has ended, the detected voice command marked. The text
// area hugs a short text and scrolls a tall one, keeping the newest words in view. Plain text only.
class TranscriptPanelView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxTextHeight = 150;
    static constexpr int kNarrowWidth = 240;
    static constexpr int kWideWidth = 460;
    // Texts up to this many characters (as the reader counts them) fit the narrow panel.
    static constexpr int kNarrowCharacters = 26;
    static constexpr int kVerticalInset = 12;
    static constexpr int kHorizontalInset = 16;
    static constexpr int kCornerRadius = 14;
    static constexpr int kBlinkMs = 500;

    // Seconds since 1 January 2001 UTC.
    using Clock = std::function<double()>;

    TranscriptPanelView(const QString& text, bool live, const std::optional<DetectedCommand>& detectedCommand,
                        QWidget* parent = nullptr);

    void setTranscript(const QString& text, bool live, const std::optional<DetectedCommand>& detectedCommand);
    void setClock(Clock clock);

    const QString& text() const { return m_text; }
    bool isLive() const { return m_live; }
    // Whether the cursor shows at the clock's present time (never when not live).
    bool isCursorVisible() const;
    // The phrase marked in the text, if the command names one that the text holds.
    std::optional<QString> markedText() const;
    QColor textColor() const;
    HighlightedText* textView() const { return m_textView; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // Even tick numbers show the cursor, odd ones hide it.
    static bool cursorVisibleAt(double secondsSinceReferenceDate);
    static int widthFor(const QString& text);
    static QString cursorGlyphs();
    // The panel shows the end of a transcript in a few lines: a long one is laid out only from the
    // word that starts its last kMaxShownCharacters, after an ellipsis, so no transcript's length
    // can hold up the interface.
    static constexpr qsizetype kMaxShownCharacters = 2000;
    static QString shownTail(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    int textViewWidth() const;
    static int visibleTextHeight(int textViewHeight);
    void tick();
    void layoutText();
    void scrollToEnd();

    QString m_text;
    bool m_live;
    std::optional<DetectedCommand> m_command;
    Clock m_clock;
    HighlightedText* m_textView = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTimer m_blink;
};

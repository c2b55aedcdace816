#pragma once

#include <QWidget>

class OnbDictationPill;
class OnboardingNoteText;
class OnboardingTryController;
class QScrollArea;

// The trials' right column: a mock notes window ("Заметки", three window dots, a 260-point text
// area that keeps the end of the text in view) on a lavender backdrop, with the trial's dictation
// pill 36 points above the bottom edge. It follows the trial's text, phase and level; takes no input.
class OnboardingNotesPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kNotesSideInset = 44;
    static constexpr int kNotesTitleBarHeight = 36;
    static constexpr int kNotesTextHeight = 260;
    static constexpr int kNotesPillBottom = 36;

    explicit OnboardingNotesPanel(OnboardingTryController& trial, QWidget* parent = nullptr);

    OnboardingNoteText* noteText() const { return m_text; }
    OnbDictationPill* pill() const { return m_pill; }
    QRect windowRect() const;
    // Whether the typing glyph follows the text in the trial's present state.
    bool showsTypingCaret() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followTrial();
    void scrollToEnd();

    OnboardingTryController& m_trial;
    QScrollArea* m_scroll;
    OnboardingNoteText* m_text;
    OnbDictationPill* m_pill;
};

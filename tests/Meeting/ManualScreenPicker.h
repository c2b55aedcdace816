/*
 * Holds the callback of the open picker until the test chooses, cancels or fails, and counts how
 * often it was shown and dismissed.
 */
#pragma once

#include "Platform/ScreenContentPicker.h"

// A picker the test answers by hand.
class ManualScreenPicker : public ScreenContentPicker
{
public:
    void present(AnswerCallback onAnswer) override
    {
        ++presentations;
        m_onAnswer = std::move(onAnswer);
    }
    void dismiss() override
    {
        ++dismissals;
        // Dropped without an answer; a later choose() or cancel() does nothing.
        m_onAnswer = nullptr;
    }

    bool isUp() const { return bool(m_onAnswer); }
    void choose(const ScreenCaptureTarget& target) { answer(Answer{target, std::nullopt}); }
    void cancel() { answer(Answer{}); }
    void fail(const QString& error) { answer(Answer{std::nullopt, error}); }

    int presentations = 0;
    int dismissals = 0;

private:
    void answer(const Answer& answer)
    {
        // The callback is cleared before it runs, so isUp() is already false inside it, it may
        // call present() again, and one presentation gets at most one answer.
        if (auto onAnswer = std::exchange(m_onAnswer, nullptr)) {
            onAnswer(answer);
        }
    }

    AnswerCallback m_onAnswer;
};

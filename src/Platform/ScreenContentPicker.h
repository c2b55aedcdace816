#pragma once

#include "Platform/ScreenCaptureTarget.h"

#include <QString>

#include <functional>
#include <optional>

// Lets the user choose one window or one screen to record. Every present() is answered once:
// with the choice, with nothing (cancelled), or with an error (the picker could not be shown, the
// desktop refused; a sentence of the interface language, shown to the user). A picker of the
// desktop's own may report its cancellation as an error, since it came from outside the
// application.
// Answers arrive on the main thread; dismiss() withdraws a presentation without an answer.
class ScreenContentPicker
{
public:
    struct Answer
    {
        std::optional<ScreenCaptureTarget> chosen;
        std::optional<QString> error;
    };
    using AnswerCallback = std::function<void(const Answer&)>;

    virtual ~ScreenContentPicker() = default;

    virtual void present(AnswerCallback onAnswer) = 0;
    virtual void dismiss() = 0;
};

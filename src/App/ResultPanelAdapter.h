#pragma once

#include "Services/TextTransform/ResultPresenting.h"

class RecordingStateController;

// The overlay's result panel as transform results use it.
class ResultPanelAdapter : public ResultPresenting
{
public:
    explicit ResultPanelAdapter(RecordingStateController& controller) : m_controller(controller) {}

    void showResult(const QString& text, std::optional<int> autoDismissAfterMs = std::nullopt,
                    bool disableAutoClose = false, const QString& icon = {}, const QString& openTitle = {},
                    std::function<void()> onOpen = {}) override;
    void dismiss() override;

private:
    RecordingStateController& m_controller;
};

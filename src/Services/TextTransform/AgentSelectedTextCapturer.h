#pragma once

#include "Services/Dictation/SelectedTextCapturing.h"

class SelectedTextCapture;

// The push-to-talk road's selection capture, served by SelectedTextCapture.
class AgentSelectedTextCapturer : public SelectedTextCapturing
{
public:
    explicit AgentSelectedTextCapturer(SelectedTextCapture& capture) : m_capture(capture) {}

    QCoro::Task<std::optional<QString>> capture() override;

private:
    SelectedTextCapture& m_capture;
};

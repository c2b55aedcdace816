#include "Services/TextTransform/AgentSelectedTextCapturer.h"

#include "Services/TextTransform/SelectedTextCapture.h"

QCoro::Task<std::optional<QString>> AgentSelectedTextCapturer::capture()
{
    co_return co_await m_capture.capture();
}

#include "Services/Agent/AgentSelectedTextCapturer.h"

#include "Services/Agent/SelectedTextCapture.h"

QCoro::Task<std::optional<QString>> AgentSelectedTextCapturer::capture()
{
    co_return co_await m_capture.capture();
}

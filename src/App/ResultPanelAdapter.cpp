#include "App/ResultPanelAdapter.h"

#include "Services/IndicatorControl/RecordingStateController.h"

namespace {

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

void ResultPanelAdapter::showResult(const QString& text, std::optional<int> autoDismissAfterMs,
                                    bool disableAutoClose, const QString& icon, const QString& openTitle,
                                    std::function<void()> onOpen)
{
    std::optional<double> seconds;
    if (autoDismissAfterMs) {
        seconds = *autoDismissAfterMs / 1000.0;
    }
    m_controller.showResult(text, seconds, disableAutoClose, nonEmpty(icon), nonEmpty(openTitle),
                            std::move(onOpen));
}

void ResultPanelAdapter::dismiss()
{
    m_controller.dismiss();
}

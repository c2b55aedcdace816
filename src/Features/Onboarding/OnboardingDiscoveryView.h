#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class OnbPillCloud;
class OnbPrimaryButton;

// The wizard's first question: where the user heard of Kestro, one answer. The answer stays in
// the view: "Продолжить" (enabled once something is chosen) only reports that the user goes on.
class OnboardingDiscoveryView : public QWidget
{
    Q_OBJECT

public:
    static QStringList sources();

    explicit OnboardingDiscoveryView(std::function<void()> onNext, QWidget* parent = nullptr);

    std::optional<QString> selected() const { return m_selected; }
    OnbPillCloud* cloud() const { return m_cloud; }
    OnbPrimaryButton* continueButton() const { return m_continue; }

private:
    void choose(const QString& option);

    std::optional<QString> m_selected;
    OnbPillCloud* m_cloud;
    OnbPrimaryButton* m_continue;
};

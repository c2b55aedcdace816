#pragma once

#include <QSet>
#include <QWidget>

#include <functional>

class OnbPillCloud;
class OnbPrimaryButton;

// The wizard's second question: what the user will use Kestro for, any number of answers. The
// answers stay in the view; "Продолжить" is enabled while at least one is chosen.
class OnboardingUseCaseView : public QWidget
{
    Q_OBJECT

public:
    static QStringList uses();

    OnboardingUseCaseView(std::function<void()> onNext, std::function<void()> onBack,
                          QWidget* parent = nullptr);

    QSet<QString> selected() const { return m_selected; }
    OnbPillCloud* cloud() const { return m_cloud; }
    OnbPrimaryButton* continueButton() const { return m_continue; }

private:
    void toggle(const QString& option);

    QSet<QString> m_selected;
    OnbPillCloud* m_cloud;
    OnbPrimaryButton* m_continue;
};

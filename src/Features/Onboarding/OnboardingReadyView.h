#pragma once

#include <QWidget>

#include <functional>

class DSTween;
class OnbLogo;
class OnbPrimaryButton;
class OnbTextButton;
class QGraphicsOpacityEffect;
class QLabel;

// The wizard's last step: "Всё готово.", which key to hold, "Начать работу  →" (the completion)
// and, when given, "Сменить клавишу". Its content fades, rises and grows into place each time the
// step comes on screen.
class OnboardingReadyView : public QWidget
{
    Q_OBJECT

public:
    OnboardingReadyView(const QString& hotkeyLabel, std::function<void()> onStart,
                        std::function<void()> onBack, std::function<void()> onChangeKey = {},
                        QWidget* parent = nullptr);

    static QString sentence(const QString& hotkeyLabel);

    OnbPrimaryButton* startButton() const { return m_start; }
    OnbTextButton* changeKeyButton() const { return m_changeKey; }
    QLabel* sentenceLabel() const { return m_sentence; }
    // 0 before the entrance, 1 once it has played.
    double entrance() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyEntrance(double progress);

    QWidget* m_block;
    OnbLogo* m_logo;
    QLabel* m_sentence;
    OnbPrimaryButton* m_start;
    OnbTextButton* m_changeKey = nullptr;
    QGraphicsOpacityEffect* m_fade;
    DSTween* m_entrance;
    bool m_appeared = false;
};

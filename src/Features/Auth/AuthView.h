#pragma once

#include <QWidget>

class AuthOfflineBanner;
class AuthManualAddress;
class AuthViewModel;
class DSLabel;
class DSTween;
class OnbPrimaryButton;
class QGraphicsOpacityEffect;
class UrlOpener;

// The screen the main window shows while nobody is signed in. Left: the logo row and either the
// idle block (headline with the typing line, lead text, "Войти через браузер  ↗", the service's
// error and the legal line) or, while the browser sign-in page is open, the waiting block
// (headline, lead text, the waiting capsule, "Открыть снова" and "Отмена", the error). Right: the
// sign-in illustration. An orange banner stands over both columns while the network is down.
//
// The screen keeps no state of its own: it redraws from the view model after each change the
// view model announces. Switching between the two blocks is a 0.25 s ease-out cross-fade; the
// banner comes and goes at once. While shown it pins its window to the onboarding window size.
// The main button is the idle block's default: it holds the focus, and Return or Enter presses
// it. The error text is shown literally, never as markup.
class AuthView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kIllustrationWidth = 440;
    static constexpr int kMinimumHeight = 600;
    static constexpr int kBannerTop = 16;

    // The view model and the URL opener are not owned and must outlive the screen.
    // The legal line links to pages under apiBaseURL.
    AuthView(AuthViewModel& viewModel, UrlOpener& urlOpener, const QString& apiBaseURL,
             QWidget* parent = nullptr);

    static QString mainButtonTitle();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildLeftColumn(UrlOpener& urlOpener, const QString& apiBaseURL);
    QWidget* buildLogoRow();
    QWidget* buildIdleBlock(UrlOpener& urlOpener, const QString& apiBaseURL);
    QWidget* buildWaitingBlock();
    QWidget* buildErrorLine(DSLabel*& label);

    void render();
    void showBlock(bool waiting);
    void applyFade(qreal towardsWaiting);
    void finishFade();
    void focusMainButtonIfIdle();
    void placeBanner();

    AuthViewModel& m_viewModel;
    QWidget* m_idle = nullptr;
    QWidget* m_waiting = nullptr;
    OnbPrimaryButton* m_mainButton = nullptr;
    QWidget* m_idleErrorLine = nullptr;
    DSLabel* m_idleError = nullptr;
    AuthManualAddress* m_manualAddress = nullptr;
    AuthManualAddress* m_waitingManualAddress = nullptr;
    QWidget* m_waitingErrorLine = nullptr;
    DSLabel* m_waitingError = nullptr;
    AuthOfflineBanner* m_banner = nullptr;
    QGraphicsOpacityEffect* m_idleOpacity = nullptr;
    QGraphicsOpacityEffect* m_waitingOpacity = nullptr;
    DSTween* m_fade = nullptr;
    bool m_showsWaiting = false;
};

#pragma once

#include "App/MenuBarIcon.h"

#include <QMenu>
#include <QObject>
#include <QTimer>

#include <functional>

class AppDelegate;
class SpeechRecordingService;
class TrayIcon;

// The tray item. Its icon shows three bars over the logo, moving while the recording service
// records. A left click brings the first ordinary application window to the front, or has the
// delegate open the main window when there is none; the context menu offers "Открыть Kestro",
// in a development build the motion playground and the voice layer's developer panel when one is
// given, and "Завершить", in the interface language of the moment. Main thread only.
class MenuBarController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrameIntervalMs = 50;
    static constexpr double kPhaseStep = 0.12;

    // offersDeveloperEntries: the developer's entries (the playground, the voice layer's panel)
    // are offered, as in a development build.
    MenuBarController(TrayIcon& tray, AppDelegate& delegate, SpeechRecordingService& speech,
                      bool offersDeveloperEntries, QObject* parent = nullptr);
    ~MenuBarController() override;

    // The first visible application window that the tray brings forward, in the order their
    // native windows were made: not a tool window (floating panels), pop-up, tooltip or splash screen,
    // not a window kept out of the window manager's hands, no class named like a status bar or
    // pop-up, and not the motion playground.
    static QWidget* findAppWindow();

    // Adds "Собеседник — прототип (dev)" under the playground's entry, when developer entries are
    // offered; choosing it calls `open`.
    void offerVoiceLayerHUD(std::function<void()> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(bool offersDeveloperEntries);
    void retranslateMenu();
    void setRecording(bool value);
    void startAnimation();
    void stopAnimation();
    void updateIcon();
    void openApp();
    void bringForward();
    void openMotionPlayground();

    TrayIcon& m_tray;
    AppDelegate& m_delegate;
    QMenu m_menu;
    QAction* m_openAction = nullptr;
    QAction* m_playgroundAction = nullptr;
    QAction* m_voiceLayerHUDAction = nullptr;
    QAction* m_quitAction = nullptr;
    MenuBarIcon m_icon;
    bool m_isRecording = false;
    double m_phase = 0;
    QTimer m_animationTimer;
};

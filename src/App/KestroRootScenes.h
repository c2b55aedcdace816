#pragma once

#include "App/MainViewPlatform.h"
#include "Composition/MainWindow/MainWindowSession.h"
#include "Features/Settings/SettingsSheetContext.h"
#include "Models/AppScreen.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <QCoroTask>

#include <memory>
#include <optional>

class AppDelegate;
class SupportTicketsProviding;
class KestroContentRoot;
class MainWindowSizeConstraint;
class RootWindow;
class SettingsOnboardingKeys;

// Decides what the main window shows, at every change of the content root: the preview
// placeholder in a preview host, else the sign-in screen while nobody is signed in, else the
// first-run wizard until setup is complete, else the main view. Each switch discards the screen that
// was left and builds the new one afresh; the main view's stores (its session) are let go only once
// the work they must finish is done. While the main view shows, the window keeps at least
// its minimum content size (within the screen); the onboarding screens pin their own size.
//
// Whenever a screen comes on screen (the first show, a switch, the window shown again after it was
// closed) the window's open action is registered with the delegate and, outside a preview host,
// the coordinator is attached; the setup screen marks the coordinator's onboarding as active for
// as long as it is on screen. A new interface language builds the sign-in or setup screen again.
class KestroRootScenes : public QObject
{
    Q_OBJECT

public:
    enum class Content
    {
        PreviewHost,
        SignIn,
        Setup,
        Main,
    };

    KestroRootScenes(KestroContentRoot& root, RootWindow& window, AppDelegate& delegate,
                     MainViewPlatform platform, QObject* parent = nullptr);
    ~KestroRootScenes() override;

    static constexpr QSize kMainMinContentSize{1157, 852};

    static Content contentFor(bool previewHost, bool signedIn, AppScreen screen);
    Content currentContent() const { return m_content; }
    // The stores of the main view on screen; none while another screen shows.
    MainWindowSession* mainSession() const { return m_session; }

    void evaluate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildScreen(Content content);
    QWidget* buildSetupWizard();
    QWidget* buildMainView();
    std::unique_ptr<SupportTicketsProviding> makeSupportClient();
    static QCoro::Task<std::optional<QString>> currentName(std::optional<QString> name);
    SettingsSheetContext settingsSheetContext();
    void installStartMeeting();
    void installMeetingStore();
    void installMeetingPlayer();
    void installMeetingChat();
    void installMeetingExports();
    void installMeetingShare();
    void observeSharedMeetings(QWidget* mainView);
    void retireMainSession();
    void constrainMainWindow();
    void contentAppeared();
    void contentDisappeared();

    KestroContentRoot& m_root;
    QPointer<RootWindow> m_window;
    QPointer<MainWindowSizeConstraint> m_sizeConstraint;
    AppDelegate& m_delegate;
    MainViewPlatform m_platform;
    std::unique_ptr<SettingsOnboardingKeys> m_onboardingKeys;
    QPointer<MainWindowSession> m_session;
    QMetaObject::Connection m_startMeeting;
    Content m_content = Content::PreviewHost;
    bool m_hasContent = false;
};

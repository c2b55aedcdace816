#include "App/MenuBarController.h"

#include "App/AppDelegate.h"
#include "Core/Base/Observe.h"
#include "Core/DockVisibilityService.h"
#include "Platform/TrayIcon.h"
#include "PreviewSupport/Playground/DSMotionPlaygroundWindow.h"
#include "Services/Recording/SpeechRecordingService.h"
#include "Services/System/WindowActivation.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QWindow>

namespace {

// The main window without a task-bar entry is a tool window and still the application's window.
bool isOrdinaryType(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog ||
           window->objectName() == QLatin1String(DockVisibilityService::mainWindowName);
}

bool hasExcludedClassName(const QWidget* window)
{
    const QLatin1String name(window->metaObject()->className());
    return name.contains(QLatin1String("StatusBar")) || name.contains(QLatin1String("Popup"));
}

bool qualifies(const QWidget* window)
{
    return window->isVisible() && isOrdinaryType(window) && !window->testAttribute(Qt::WA_DontShowOnScreen) &&
           !window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) && !hasExcludedClassName(window) &&
           window->objectName() != QLatin1String(DSMotionPlaygroundWindow::identifier);
}

// The widget whose native window is `window`, among the top-level widgets.
QWidget* widgetOf(const QWindow* window, const QWidgetList& widgets)
{
    for (QWidget* widget : widgets) {
        if (widget->windowHandle() == window) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

MenuBarController::MenuBarController(TrayIcon& tray, AppDelegate& delegate, SpeechRecordingService& speech,
                                     bool offersDeveloperEntries, QObject* parent)
    : QObject(parent), m_tray(tray), m_delegate(delegate)
{
    buildMenu(offersDeveloperEntries);
    m_tray.setIcon(QIcon(QPixmap::fromImage(m_icon.make(false, 0))));
    m_tray.setToolTip(QStringLiteral("Kestro"));
    m_tray.setContextMenu(&m_menu);
    connect(&m_tray, &TrayIcon::leftClicked, this, &MenuBarController::openApp);
    m_tray.show();

    m_animationTimer.setInterval(kFrameIntervalMs);
    m_animationTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_animationTimer, &QTimer::timeout, this, [this] {
        m_phase += kPhaseStep;
        updateIcon();
    });
    observe(
        &speech, &SpeechRecordingService::isRecording, &SpeechRecordingService::isRecordingChanged, this,
        [this](bool value) { setRecording(value); }, Qt::QueuedConnection);
}

MenuBarController::~MenuBarController()
{
    m_tray.setContextMenu(nullptr);
}

// The tray host shows the menu itself on a right click, so it is attached for the item's whole
// life rather than built per click.
void MenuBarController::buildMenu(bool offersDeveloperEntries)
{
    m_openAction = m_menu.addAction(QString(), this, &MenuBarController::openApp);
    if (offersDeveloperEntries) {
        m_playgroundAction = m_menu.addAction(QString(), this, &MenuBarController::openMotionPlayground);
    }
    m_menu.addSeparator();
    m_quitAction =
        m_menu.addAction(QString(), QKeySequence(QStringLiteral("Ctrl+Q")), qApp, &QApplication::quit);
    retranslateMenu();
    m_menu.installEventFilter(this);
}

void MenuBarController::retranslateMenu()
{
    m_openAction->setText(tr("Открыть Kestro"));
    if (m_playgroundAction) {
        m_playgroundAction->setText(tr("Стенд дизайна (dev)"));
    }
    if (m_voiceLayerHUDAction) {
        m_voiceLayerHUDAction->setText(tr("Собеседник — прототип (dev)"));
    }
    m_quitAction->setText(tr("Завершить"));
}

void MenuBarController::offerVoiceLayerHUD(std::function<void()> open)
{
    if (!m_playgroundAction) {
        return;
    }
    m_voiceLayerHUDAction = new QAction(&m_menu);
    m_menu.insertAction(m_menu.actions().value(m_menu.actions().indexOf(m_playgroundAction) + 1),
                        m_voiceLayerHUDAction);
    connect(m_voiceLayerHUDAction, &QAction::triggered, this, [open = std::move(open)] { open(); });
    retranslateMenu();
}

// The menu is a top-level widget, so a new interface language reaches it even while it is hidden.
bool MenuBarController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_menu && event->type() == QEvent::LanguageChange) {
        retranslateMenu();
    }
    return QObject::eventFilter(watched, event);
}

void MenuBarController::setRecording(bool value)
{
    m_isRecording = value;
    if (value) {
        startAnimation();
        return;
    }
    stopAnimation();
    updateIcon();
}

// A repeated start restarts the timer but keeps the phase, so the bars move on without a jump.
void MenuBarController::startAnimation()
{
    m_animationTimer.start();
}

void MenuBarController::stopAnimation()
{
    m_animationTimer.stop();
    m_phase = 0;
}

void MenuBarController::updateIcon()
{
    m_tray.setIcon(QIcon(QPixmap::fromImage(m_icon.make(m_isRecording, m_phase))));
}

// Runs after the click has been handled, like every other window change the event loop makes.
void MenuBarController::openApp()
{
    QMetaObject::invokeMethod(this, &MenuBarController::bringForward, Qt::QueuedConnection);
}

void MenuBarController::bringForward()
{
    QWidget* window = findAppWindow();
    if (!window) {
        m_delegate.openMainWindow();
        return;
    }
    WindowActivation::bringToFront(*window);
}

void MenuBarController::openMotionPlayground()
{
    DSMotionPlaygroundWindow::show();
}

QWidget* MenuBarController::findAppWindow()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        QWidget* widget = widgetOf(window, widgets);
        if (widget && qualifies(widget)) {
            return widget;
        }
    }
    return nullptr;
}

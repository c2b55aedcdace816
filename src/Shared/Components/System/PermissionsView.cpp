#include "Shared/Components/System/PermissionsView.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AccessibilityBus.h"
#include "Platform/MicrophoneProbe.h"
#include "Platform/SessionInputNote.h"
#include "Platform/SessionProbe.h"
#include "Shared/Components/System/PermissionRow.h"

#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcPermissions, "Permissions")

namespace {

constexpr auto kRefreshInterval = std::chrono::milliseconds(1500);

QString joinedSentences(const QString& first, const QString& second)
{
    return second.isEmpty() ? first : first + QStringLiteral(". ") + second;
}

} // namespace

PermissionsView::PermissionsView(const SessionProbe& session, AccessibilityBus& bus,
                                 MicrophoneProbe& microphone, QWidget* parent)
    : QWidget(parent), m_session(session), m_bus(bus), m_microphone(microphone),
      m_microphoneRow(new PermissionRow(QStringLiteral("mic.fill"), tr("Микрофон"),
                                        tr("Запись голоса для распознавания речи"))),
      m_inputRow(new PermissionRow(QStringLiteral("accessibility"), tr("Универсальный доступ"),
                                   tr("Горячие клавиши работают в фоне"))),
      m_accessibilityRow(new PermissionRow(QStringLiteral("character.cursor.ibeam"),
                                           tr("Специальные возможности"),
                                           tr("Чтение полей ввода в других приложениях"))),
      m_check([this] { return check(); }, this, [this](const Checked& checked) { showChecked(checked); })
{
    // Opening the microphone again is all the application can do about it: a device that was
    // busy or unplugged may be there now.
    m_microphoneRow->setFixAction([this] { refresh(); });
    m_accessibilityRow->setFixAction([this] { fixAccessibility(); });

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(m_microphoneRow);
    layout->addWidget(m_inputRow);
    layout->addWidget(m_accessibilityRow);

    m_timer.setInterval(kRefreshInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PermissionsView::refresh);
}

bool PermissionsView::allGranted() const
{
    return m_microphoneRow->isGranted() && m_inputRow->isGranted() && m_accessibilityRow->isGranted();
}

void PermissionsView::refresh()
{
    m_check.start();
}

bool PermissionsView::isRefreshing() const
{
    return m_check.isRunning();
}

// On the view's worker: the probes open input devices, connect to the sound server and ask the
// session bus.
PermissionsView::Checked PermissionsView::check() const
{
    return {m_session.probe(), m_microphone.probe().usable(), m_bus.isEnabled()};
}

void PermissionsView::showChecked(const Checked& checked)
{
    const SessionCapabilities& capabilities = checked.session;
    m_microphoneRow->setGranted(checked.microphone);
    m_inputRow->setGranted(capabilities.canSynthesizeInput() && capabilities.canObserveKeys());
    // Watching keys and typing into other windows is up to the session, not to a switch: the row
    // says what keeps them and what the user can do.
    m_inputRow->setNote(SessionInputNote::text(capabilities));
    m_inputRow->setDescription(
        joinedSentences(inputDescription(capabilities), typingDescription(capabilities)));
    m_accessibilityRow->setGranted(checked.accessibilityBus);
    Q_EMIT refreshed();
}

// Which way the push-to-talk key is seen in a Wayland session, where there are two; where the
// desktop holds no binding of it yet, where to bind it.
QString PermissionsView::inputDescription(const SessionCapabilities& capabilities)
{
    if (capabilities.keyRoute() == SessionCapabilities::KeyRoute::GlobalShortcutsPortal &&
        capabilities.globalShortcutsUnbound) {
        return tr("Клавиша ещё не назначена в рабочем столе: «Назначить» на вкладке «Основные»");
    }
    const QString road = SessionInputNote::keyRoad(capabilities);
    return road.isEmpty() ? tr("Горячие клавиши работают в фоне") : road;
}

// Which way text reaches native Wayland windows, where the session has one of its own; in a Wayland
// session whose only way is XTEST's, that it reaches XWayland windows alone (native ones get nothing,
// and nothing else would say so); empty in an X11 session, where XTEST reaches every window, and
// where there is none (the row's note says why).
QString PermissionsView::typingDescription(const SessionCapabilities& capabilities)
{
    switch (capabilities.typingRoute()) {
    case SessionCapabilities::TypingRoute::RemoteDesktopPortal:
        return tr("Ввод текста через портал рабочего стола");
    case SessionCapabilities::TypingRoute::VirtualKeyboardProtocol:
        return tr("Ввод текста через виртуальную клавиатуру композитора");
    case SessionCapabilities::TypingRoute::Uinput:
        return tr("Ввод текста через виртуальную клавиатуру uinput");
    case SessionCapabilities::TypingRoute::X11:
        if (capabilities.isWayland()) {
            return tr("Вставка текста только в окна XWayland");
        }
        break;
    case SessionCapabilities::TypingRoute::None:
        break;
    }
    return {};
}

void PermissionsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    m_timer.start();
}

void PermissionsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void PermissionsView::fixAccessibility()
{
    const auto enabled = m_bus.enable();
    if (!enabled) {
        qCWarning(lcPermissions) << "Could not switch the accessibility bus on:" << enabled.error();
    }
    refresh();
}

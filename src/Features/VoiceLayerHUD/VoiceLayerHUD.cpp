/*
 * Builds the panel on the first show() and from then on only hides and shows that same one. A
 * single-shot timer carries the delayed hide, and show() stops it first, so a hide armed earlier
 * cannot close a panel just asked for.
 */
#include "Features/VoiceLayerHUD/VoiceLayerHUD.h"

#include "Shared/Panels/ToolPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kEdgeInset = 20;

} // namespace

VoiceLayerHUD::VoiceLayerHUD(ContextEngine& engine, const OverlayWindowHints* hints,
                             std::chrono::milliseconds hideDelay, QObject* parent)
    : QObject(parent), m_engine(engine), m_hints(hints)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(hideDelay);
    connect(&m_hideTimer, &QTimer::timeout, this, &VoiceLayerHUD::hideNow);
}

VoiceLayerHUD::~VoiceLayerHUD() = default;

void VoiceLayerHUD::show(VoiceLayerModel& model, VoiceLayerHUDView::Actions actions)
{
    m_hideTimer.stop();
    if (!m_panel) {
        m_panel = std::make_unique<ToolPanel>(m_hints);
        m_panel->setObjectName(QStringLiteral("kestro.voice-layer-hud"));
        m_panel->setWindowTitle(tr("Собеседник — прототип"));
        auto* layout = new QVBoxLayout(m_panel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The view is made without a parent: adding it to the layout hands it to the panel, which
        // deletes it.
        layout->addWidget(new VoiceLayerHUDView(model, m_engine, std::move(actions)));
        m_panel->resize(kWidth, kHeight);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            m_panel->move(origin(screen->availableGeometry()));
        }
    }
    m_panel->showInFront();
}

void VoiceLayerHUD::hideLater()
{
    m_hideTimer.start();
}

QWidget* VoiceLayerHUD::panel() const
{
    return m_panel.get();
}

QPoint VoiceLayerHUD::origin(const QRect& available)
{
    // An area at (0, 0) that is 1920 wide gives x = 1920 - 460 - 20 = 1440 and y = 20.
    return {available.x() + available.width() - kWidth - kEdgeInset, available.y() + kEdgeInset};
}

void VoiceLayerHUD::hideNow()
{
    // hideLater() arms the timer even if no panel was ever made.
    if (m_panel) {
        m_panel->hide();
    }
}

/*
 * Runs a sheet through its life: present() captures the host, disables its children and builds the
 * overlay and panel, and dismiss() plays the way out and frees the host. Two tweens drive
 * render(), one for blur and backdrop, the other for the panel's scale and offset. The presented
 * flag changes at once, while the overlay lives until both leaving tweens are done and teardown()
 * removes it. The guarded pointers turn null when their objects go, and most steps test them
 * first.
 */
#include "DSSheetPresenter.h"

#include "DSSheetOverlay.h"
#include "DSSheetPanel.h"
#include "Shared/Styles/DSBlur.h"
#include "Shared/Styles/DSTransformEffect.h"
#include "Shared/Styles/DSTransition.h"
#include "Shared/Styles/DSTween.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {

constexpr double kBlurRadius = 3;

// The first text input of the panel, so typing can start at once; else its first focusable
// control.
QWidget* firstFocusable(QWidget* root)
{
    QWidget* firstControl = nullptr;
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(root) || !child->isEnabled() || !(child->focusPolicy() & Qt::TabFocus)) {
            continue;
        }
        // A widget that accepts input methods wins even if another control comes before it; the
        // first such control is only the fallback.
        if (child->testAttribute(Qt::WA_InputMethodEnabled)) {
            return child;
        }
        if (!firstControl) {
            firstControl = child;
        }
    }
    return firstControl;
}

} // namespace

DSSheetPresenter::DSSheetPresenter(QWidget* host, double width, std::optional<double> height,
                                   PanelFactory panel)
    : QObject(host), m_host(host), m_width(width), m_height(height), m_factory(std::move(panel)),
      m_backdrop(new DSTween(0, this)), m_panelProgress(new DSTween(0, this))
{
    host->installEventFilter(this);
    connect(m_backdrop, &DSTween::valueChanged, this, &DSSheetPresenter::render);
    connect(m_panelProgress, &DSTween::valueChanged, this, &DSSheetPresenter::render);
    // The two tweens have different durations, so each finish handler checks the other and the
    // last to end tears the sheet down. If the sheet is presented, the panel has arrived and only
    // its effect is dropped.
    connect(m_panelProgress, &DSTween::finished, this, [this] {
        if (m_presented) {
            settlePanel();
            return;
        }
        if (!m_backdrop->isRunning()) {
            teardown();
        }
    });
    connect(m_backdrop, &DSTween::finished, this, [this] {
        if (!m_presented && !m_panelProgress->isRunning()) {
            teardown();
        }
    });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { keepFocusInside(now); });
}

DSSheetPresenter::~DSSheetPresenter()
{
    // Without this, a host that outlives the presenter would keep its children disabled.
    setHostInputEnabled(true);
}

void DSSheetPresenter::setPresented(bool presented)
{
    if (presented == m_presented) {
        return;
    }
    if (presented) {
        present();
    } else {
        dismiss();
    }
}

void DSSheetPresenter::present()
{
    // Presenting again during the leaving animation drops the old overlay first, so it does not
    // show up in the new snapshot. Listeners then get dismissed() before presentedChanged(true).
    if (m_overlay) {
        teardown();
    }
    m_presented = true;
    // Read before the host's children are disabled, because disabling a widget takes its focus
    // away.
    QWidget* focused = QApplication::focusWidget();
    m_previousFocus = (focused && m_host->isAncestorOf(focused)) ? focused : nullptr;

    // The grab comes before disabling, so the snapshot does not show the children greyed out.
    const QPixmap snapshot = m_host->grab();
    // The image is in device pixels, so the radius is scaled: at a ratio of 2 it becomes 6.
    const QImage blurred = DSBlur::blurred(snapshot.toImage(), kBlurRadius * snapshot.devicePixelRatio());
    setHostInputEnabled(false);

    m_overlay = new DSSheetOverlay(m_host, snapshot, blurred);
    m_overlay->setGeometry(m_host->rect());
    connect(m_overlay, &DSSheetOverlay::backdropClicked, this, [this] { setPresented(false); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), m_overlay);
    // Escape works only while the focus is within the overlay, which keepFocusInside() helps to
    // ensure.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { setPresented(false); });

    m_panel = new DSSheetPanel(m_factory(), m_width, m_height, m_overlay);
    connect(m_panel, &DSSheetPanel::naturalSizeChanged, this, &DSSheetPresenter::layoutPanel);
    // The effect is attached before the panel is shown, so the first frame already has the
    // transform of the entry.
    transformPanel();
    layoutPanel();
    render();
    m_overlay->show();
    m_overlay->raise();
    m_panel->show();
    focusPanel();

    m_backdrop->animateTo(1, DSAnimation::dsEase(0.22));
    m_panelProgress->animateTo(1, DSAnimation::dsSnappy(0.32));
    emit presentedChanged(true);
}

void DSSheetPresenter::dismiss()
{
    // Cleared first, so that keepFocusInside() does not pull the focus back while it returns to
    // the host.
    m_presented = false;
    m_backdrop->animateTo(0, DSAnimation::dsEase(0.22));
    m_panelProgress->animateTo(0, DSAnimation::dsSnappy(0.32));
    // The host takes input again at once; the leaving panel no longer holds the focus.
    setHostInputEnabled(true);
    if (m_panel) {
        // Keeps the panel from taking input while it animates out.
        m_panel->setEnabled(false);
        transformPanel();
    }
    if (m_previousFocus) {
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    }
    emit presentedChanged(false);
}

void DSSheetPresenter::teardown()
{
    if (!m_overlay) {
        return;
    }
    m_overlay->hide();
    // The panel is a child of the overlay and goes with it. Deletion waits for the event loop, but
    // the pointers are cleared now, so isOnScreen() is false when dismissed() is emitted.
    m_overlay->deleteLater();
    m_overlay = nullptr;
    m_panel = nullptr;
    emit dismissed();
}

void DSSheetPresenter::render()
{
    if (!m_overlay) {
        return;
    }
    m_overlay->setProgress(m_backdrop->value(), m_backdrop->value());
    if (m_effect) {
        const DSTransition transition = DSTransition::dsSheet();
        const qreal p = m_panelProgress->value();
        // Both parts reach rest at p = 1. With a start scale of 0.9 and an offset of 10, p = 0.5
        // gives scale 0.95 and offset 5.
        m_effect->setTransform(p, transition.scale + (1 - transition.scale) * p,
                               QPointF(0, transition.offsetY * (1 - p)));
    }
}

// The panel draws through a transform only while it comes or goes: at rest it paints directly,
// without an offscreen pass for every change inside it.
void DSSheetPresenter::transformPanel()
{
    if (!m_panel || m_effect) {
        return;
    }
    m_effect = new DSTransformEffect();
    m_panel->setGraphicsEffect(m_effect);
    render();
}

void DSSheetPresenter::settlePanel()
{
    if (m_panel && m_effect) {
        // The widget deletes its effect here, which nulls m_effect and lets transformPanel()
        // attach a new one for the way out.
        m_panel->setGraphicsEffect(nullptr);
    }
}

void DSSheetPresenter::layoutPanel()
{
    if (!m_overlay || !m_panel) {
        return;
    }
    const QSize size = m_panel->panelSize();
    const QRect area = m_overlay->rect();
    // Centres the panel: 480 x 312 in an 800 x 600 overlay lands at (160, 144).
    m_panel->setGeometry(area.x() + (area.width() - size.width()) / 2,
                         area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void DSSheetPresenter::focusPanel()
{
    if (!m_panel) {
        return;
    }
    QWidget* target = firstFocusable(m_panel);
    (target ? target : m_panel.data())->setFocus(Qt::PopupFocusReason);
}

void DSSheetPresenter::keepFocusInside(QWidget* now)
{
    // A null `now` means no widget in the application has the focus, so there is nothing to pull
    // back.
    if (!m_presented || !m_panel || !now || now == m_panel || m_panel->isAncestorOf(now)) {
        return;
    }
    // Dialogs and other separate windows may keep the focus.
    if (now->window() != m_host->window()) {
        return;
    }
    // A later sheet on the same host takes the focus legitimately.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w != m_overlay && qobject_cast<DSSheetOverlay*>(w) && w->parentWidget() == m_host) {
            return;
        }
    }
    focusPanel();
}

void DSSheetPresenter::setHostInputEnabled(bool enabled)
{
    if (enabled) {
        for (const QPointer<QWidget>& widget : std::as_const(m_disabled)) {
            if (widget) {
                widget->setEnabled(true);
            }
        }
        m_disabled.clear();
        return;
    }
    for (QWidget* child : m_host->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Children that were already disabled are not recorded, so they stay disabled after the
        // sheet closes. Child windows are left usable.
        if (child == m_overlay || !child->isEnabled() || child->isWindow()) {
            continue;
        }
        child->setEnabled(false);
        m_disabled.append(child);
    }
}

bool DSSheetPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_overlay) {
        // The snapshot is not taken again on a resize; the overlay stretches the old one.
        m_overlay->setGeometry(m_host->rect());
        layoutPanel();
    }
    // The event is only observed, so the host still handles it.
    return false;
}

/*
 * Warns about a lost connection for as long as the monitor's status is not ok, and offers a new
 * check. Both monitor signals lead to render(), which copies the status and the checking flag into
 * the widgets and, when the banner has to come or go, sends m_fade towards 1 or 0. Each value of
 * that tween passes through applyProgress(). The widget is shown before the fade in starts and
 * hidden only after the fade out has finished.
 */
#include "Features/Main/ServerStatusBanner.h"

#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSTransformEffect.h"
#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QHBoxLayout>

#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr double kFadeSeconds = 0.2;
// How far above its place the banner starts when it comes in.
constexpr double kSlide = 12;

} // namespace

ServerStatusBanner::ServerStatusBanner(ServerStatusMonitor& monitor, QWidget* parent)
    : QWidget(parent), m_monitor(&monitor), m_title(new DSLabel), m_check(nullptr),
      m_spinner(new ActivitySpinner(12)), m_surface(nullptr), m_effect(new DSTransformEffect(this)),
      m_fade(new DSTween(0, this))
{
    auto* surface =
        new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), this);
    auto* dot = new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsWarningRail(),
                                   surface);
    dot->setFixedSize(7, 7);

    m_title->setParent(surface);
    m_title->setExplicitFont(KSFont::ksSystem(13, QFont::DemiBold));
    m_title->setColor(DSColors::dsWarning());
    m_title->setWrapping(true);
    m_explanation = new DSLabel(explanationText(), DSTextStyle::hint, DSColors::dsSecondary(), surface);
    m_explanation->setWrapping(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_explanation);

    m_check = new DSButton(tr("Проверить"), DSTextButtonStyle{DSColors::dsText()}, {}, surface);
    connect(m_check, &DSButton::clicked, this, [this] {
        if (m_monitor) {
            m_monitor->checkNow();
        }
    });
    m_spinner->setParent(surface);

    // The dot sits on the title's first line; the check control at the trailing end of it.
    auto* dotColumn = new QVBoxLayout;
    // With 6 px above a dot 7 px high, its centre lies 9.5 px below the top of the column.
    dotColumn->setContentsMargins(0, 6, 0, 0);
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    auto* controlColumn = new QVBoxLayout;
    // render() shows exactly one of these two, so the spinner takes the button's place during a
    // check.
    controlColumn->addWidget(m_check, 0, Qt::AlignRight);
    controlColumn->addWidget(m_spinner, 0, Qt::AlignRight);
    controlColumn->addStretch(1);

    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addLayout(dotColumn);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    row->addLayout(controlColumn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The banner's own height follows its coming and going, not its content's minimum.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(surface, 0, Qt::AlignBottom);

    setGraphicsEffect(m_effect);
    // The tween is not connected yet, so the starting look, raised by the full 12 px, is set by
    // hand.
    applyProgress(0);
    connect(m_fade, &DSTween::valueChanged, this, &ServerStatusBanner::applyProgress);
    connect(m_fade, &DSTween::finished, this, [this] {
        // The tween also finishes after a fade in, so m_shown decides: only a banner that is meant
        // to be gone is hidden.
        if (!m_shown) {
            hide();
        }
    });
    connect(&monitor, &ServerStatusMonitor::statusChanged, this, &ServerStatusBanner::render);
    connect(&monitor, &ServerStatusMonitor::isCheckingChanged, this, &ServerStatusBanner::render);
    // hide() has to come before render(), which may call show() at once if the monitor already
    // reports a problem; the other way round, that banner would be hidden again.
    hide();
    render();
}

// The full height times the progress of its coming or going.
int ServerStatusBanner::heightForWidth(int width) const
{
    if (!m_surface) {
        return 0;
    }
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const int full =
        m_surface->hasHeightForWidth() ? m_surface->heightForWidth(inner) : m_surface->sizeHint().height();
    return int(std::ceil((full + margins.top() + margins.bottom()) * m_fade->value()));
}

QSize ServerStatusBanner::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), heightForWidth(width() > 0 ? width() : 600));
}

QSize ServerStatusBanner::minimumSizeHint() const
{
    return QSize(0, 0);
}

void ServerStatusBanner::applyProgress(qreal progress)
{
    // The upward offset shrinks as progress grows: 12 px at 0, 9 px at 0.25 (12 * 0.75) and none
    // at 1.
    m_effect->setTransform(progress, 1.0, QPointF(0, -kSlide * (1 - progress)));
    updateGeometry();
}

QString ServerStatusBanner::explanationText()
{
    return tr("Диктовка и данные аккаунта пока недоступны. Вход сохранён — всё заработает, как только связь "
              "вернётся.");
}

void ServerStatusBanner::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) {
        return;
    }
    m_explanation->setText(explanationText());
    m_check->setText(tr("Проверить"));
    // Renews the title too, if the banner is shown. A hidden banner needs nothing more, as its
    // title is set afresh when it next appears.
    render();
}

QString ServerStatusBanner::titleFor(ServerStatusMonitor::Status status)
{
    switch (status) {
    case ServerStatusMonitor::Status::ok:
        return {};
    case ServerStatusMonitor::Status::noInternet:
        return tr("Нет подключения к интернету");
    case ServerStatusMonitor::Status::serverDown:
        return tr("Нет связи с сервером Kestro");
    }
    return {};
}

QString ServerStatusBanner::title() const
{
    // The label keeps its last text after the problem is over, so m_shown is asked first; the
    // result is already empty while the banner is still fading out.
    return m_shown ? m_title->text() : QString();
}

void ServerStatusBanner::render()
{
    if (!m_monitor) {
        return;
    }
    const ServerStatusMonitor::Status status = m_monitor->status();
    const bool shown = status != ServerStatusMonitor::Status::ok;
    if (shown) {
        // Left alone when the status turns ok, so the old title stays readable during the fade out
        // instead of going blank.
        m_title->setText(titleFor(status));
    }
    // These two lines stand before the early return because a check can start or end without the
    // banner coming or going.
    m_check->setVisible(!m_monitor->isChecking());
    m_spinner->setVisible(m_monitor->isChecking());
    // A change from noInternet to serverDown ends here: the title is new, but there is no second
    // fade and no shownChanged.
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    if (shown) {
        show();
    }
    m_fade->animateTo(shown ? 1 : 0, DSAnimation::dsEase(kFadeSeconds));
    // Sent as the fade starts, not when it ends, so MainWindowView::placeBanner() sets the top
    // inset while the banner is still moving.
    Q_EMIT shownChanged(shown);
}

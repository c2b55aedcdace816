#include "Features/Main/ServerStatusBanner.h"

#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSTween.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr double kFadeSeconds = 0.2;

} // namespace

ServerStatusBanner::ServerStatusBanner(ServerStatusMonitor& monitor, QWidget* parent)
    : QWidget(parent), m_monitor(&monitor), m_title(new DSLabel), m_check(nullptr),
      m_spinner(new ActivitySpinner(12)), m_opacity(new QGraphicsOpacityEffect(this)),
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
    auto* explanation = new DSLabel(tr("Диктовка и данные аккаунта пока недоступны. Вход сохранён — всё "
                                       "заработает, как только связь вернётся."),
                                    DSTextStyle::hint, DSColors::dsSecondary(), surface);
    explanation->setWrapping(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(explanation);

    m_check = new DSButton(tr("Проверить"), DSTextButtonStyle{DSColors::dsText()}, {}, surface);
    connect(m_check, &DSButton::clicked, this, [this] {
        if (m_monitor) {
            m_monitor->checkNow();
        }
    });
    m_spinner->setParent(surface);

    // The dot sits on the title's first line; the check control at the trailing end of it.
    auto* dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 6, 0, 0);
    dotColumn->addWidget(dot);
    dotColumn->addStretch(1);
    auto* controlColumn = new QVBoxLayout;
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
    layout->addWidget(surface);

    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    connect(m_fade, &DSTween::valueChanged, this, [this](qreal value) { m_opacity->setOpacity(value); });
    connect(m_fade, &DSTween::finished, this, [this] {
        if (!m_shown) {
            hide();
        }
    });
    connect(&monitor, &ServerStatusMonitor::statusChanged, this, &ServerStatusBanner::render);
    connect(&monitor, &ServerStatusMonitor::isCheckingChanged, this, &ServerStatusBanner::render);
    hide();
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
        m_title->setText(titleFor(status));
    }
    m_check->setVisible(!m_monitor->isChecking());
    m_spinner->setVisible(m_monitor->isChecking());
    if (shown == m_shown) {
        return;
    }
    m_shown = shown;
    if (shown) {
        show();
    }
    m_fade->animateTo(shown ? 1 : 0, DSAnimation::dsEase(kFadeSeconds));
    Q_EMIT shownChanged(shown);
}

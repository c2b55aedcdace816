/*
 * Shows a card with the version, the last check and a check's result, and below it the
 * automatic-install switch. The checker holds the state: the button and the switch call into it,
 * and what the tab displays comes back through two signals. changed leads to showState(), which
 * reads the checker again, while checkFinished fills the outcome label. The static text functions
 * get their values as arguments, so they depend on neither the widgets nor the current time.
 */
#include "Features/Settings/SettingsUpdatesTab.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr double kUpdatesEntranceSeconds = 0.4;
constexpr int kUpdateIconSize = 44;
constexpr double kIconRadius = 12;
constexpr quint32 kIconTop = 0x8A7FC8;

// The card's icon: a downward arrow on a rounded square in the brand gradient.
class UpdateIcon : public QWidget
{
public:
    UpdateIcon() { setFixedSize(kUpdateIconSize, kUpdateIconSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Color::hex(kIconTop));
        gradient.setColorAt(1, DSColors::dsBrand());
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(rect()), kIconRadius, kIconRadius);
        DSIcon::paint(painter, QRectF(rect()), QStringLiteral("arrow.down"), 17, Qt::white, QFont::DemiBold);
    }
};

} // namespace

SettingsUpdatesTab::SettingsUpdatesTab(UpdateChecker& updates, QString appVersion, QWidget* parent)
    : QWidget(parent), m_updates(updates)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    // The two builders fill the member pointers that showState() and the checkFinished handler
    // use, so they run before the connections are made.
    QWidget* card = buildCard(appVersion);
    m_options = buildOptions();
    layout->addWidget(card);
    layout->addWidget(m_options);
    DSEnter::apply(card, DSEntrance::rise, kUpdatesEntranceSeconds, 0.05);
    DSEnter::apply(m_options, DSEntrance::rise, kUpdatesEntranceSeconds, 0.1);

    connect(&m_updates, &UpdateChecker::changed, this, &SettingsUpdatesTab::showState);
    // A check started elsewhere lands here too while the tab exists. The text then stays until the
    // next result, since showState() leaves this label alone.
    connect(&m_updates, &UpdateChecker::checkFinished, this,
            [this](const UpdateChecker::CheckResult& result) {
                m_outcome->setText(outcomeText(result));
                m_outcome->show();
            });
    // The signal covers later changes, so the first state is read here. By now the layout has
    // given m_options a parent; showing it without one would open a separate window.
    showState();
}

QString SettingsUpdatesTab::versionLine(const QString& appVersion)
{
    return QStringLiteral("Kestro ") + (appVersion.isEmpty() ? QStringLiteral("—") : appVersion);
}

QString SettingsUpdatesTab::lastCheckText(const std::optional<QDateTime>& lastCheck, const QDateTime& now,
                                          const QLocale& locale)
{
    if (!lastCheck) {
        return tr("Обновления ещё не проверялись");
    }
    const QDateTime local = lastCheck->toLocalTime();
    // Both moments become local calendar days, so the wording follows midnight and not elapsed
    // hours: a check at 23:50 read at 00:10 is twenty minutes old and already "вчера".
    const QDate today = now.toLocalTime().date();
    const QString time = locale.toString(local.time(), QLocale::ShortFormat);
    if (local.date() == today) {
        return tr("Проверено сегодня в %1").arg(time);
    }
    if (local.date() == today.addDays(-1)) {
        return tr("Проверено вчера в %1").arg(time);
    }
    // Older checks get the full date, and so does one dated after today, for instance when the
    // system clock was set back.
    return tr("Проверено %1")
        .arg(locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') + time);
}

QString SettingsUpdatesTab::outcomeText(const UpdateChecker::CheckResult& result)
{
    switch (result.outcome) {
    case UpdateChecker::Outcome::UpToDate:
        return tr("Установлена последняя версия.");
    case UpdateChecker::Outcome::UpdateAvailable:
        return tr("Доступна версия %1: установите её через менеджер пакетов.").arg(result.versions.candidate);
    case UpdateChecker::Outcome::NotFromPackageManager:
        return tr("Эта копия установлена не из пакета: обновите её тем же способом, каким установили.");
    case UpdateChecker::Outcome::Failed:
        return tr("Не удалось проверить обновления.");
    }
    return {};
}

QWidget* SettingsUpdatesTab::buildCard(const QString& appVersion)
{
    auto* card = new DSSurfaceFrame(DSElevation::card, 12, DSColors::dsSurface());
    m_version = new DSLabel(versionLine(appVersion), DSTextStyle::rowTitle, DSColors::dsInk());
    m_lastCheck = new DSLabel({}, DSTextStyle::hint, DSColors::dsSecondary());
    m_outcome = new DSLabel({}, DSTextStyle::hint, DSColors::dsSecondary());
    m_outcome->setWrapping(true);
    // Hidden so that the empty label takes no room in the card before a check has finished.
    m_outcome->hide();
    auto* source = new DSLabel(UpdateChecker::updateSourceText(), DSTextStyle::hint, DSColors::dsTertiary());
    source->setWrapping(true);
    m_check = new DSButton(tr("Проверить"), DSSecondaryButtonStyle{true});
    // The answer is not taken from this call; it arrives through checkFinished, connected in the
    // constructor.
    connect(m_check, &DSButton::clicked, this, [this] { m_updates.checkForUpdates(); });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_version);
    texts->addWidget(m_lastCheck);
    texts->addWidget(m_outcome);
    texts->addWidget(source);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(18, 20, 18, 20);
    row->setSpacing(16);
    row->addWidget(new UpdateIcon, 0, Qt::AlignVCenter);
    // The stretch gives the spare width to the texts, where the wrapping labels need it; the icon
    // and the button have none.
    row->addLayout(texts, 1);
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    return card;
}

QWidget* SettingsUpdatesTab::buildOptions()
{
    m_installsAutomatically = new DSSwitch(m_updates.installsAutomatically());
    connect(m_installsAutomatically, &DSSwitch::toggled, this,
            [this](bool on) { m_updates.setInstallsAutomatically(on); });
    auto* row = new DSFormRow(tr("Устанавливать автоматически"),
                              tr("Обновления скачиваются в фоне и ставятся при перезапуске"),
                              m_installsAutomatically);
    return new DSFormSection(tr("Параметры"), {row});
}

void SettingsUpdatesTab::showState()
{
    m_lastCheck->setText(lastCheckText(m_updates.lastCheckDate(), QDateTime::currentDateTime(), locale()));
    m_options->setVisible(m_updates.canInstallAutomatically());
    // Without the blocker, setOn() could emit toggled and send the value just read straight back
    // to setInstallsAutomatically(). It lasts to the end of the function.
    const QSignalBlocker blocker(m_installsAutomatically);
    m_installsAutomatically->setOn(m_updates.installsAutomatically());
}

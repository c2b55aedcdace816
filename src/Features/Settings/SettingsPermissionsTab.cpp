#include "Features/Settings/SettingsPermissionsTab.h"

#include "Core/Base/LogCategory.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSStatusDot.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcSettingsPermissions, "SettingsPermissions")

namespace {

constexpr int kMicrophoneRow = 0;
constexpr int kAccessibilityRow = 1;
// A note of what the user can do is a sentence; wrapped at this width it leaves the row's title
// and hint their room in the sheet.
constexpr double kNoteWidth = 240;

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

SettingsPermissionsTab::SettingsPermissionsTab(DictationPermissions& permissions, QWidget* parent)
    : QWidget(parent), m_permissions(permissions),
      m_check([this] { return m_permissions.check(); }, this,
              [this](const DictationPermissions::Status& status) { showStatus(status); })
{
    for (int row = 0; row < 2; ++row) {
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        m_controlHolders.append(holder);
    }
    auto* microphone =
        new DSFormRow(tr("Микрофон"), tr("Нужен, чтобы слышать вашу речь"), m_controlHolders[kMicrophoneRow]);
    auto* accessibility =
        new DSFormRow(tr("Универсальный доступ"),
                      tr("Нужен, чтобы слышать горячую клавишу и вставлять текст в любое приложение"),
                      m_controlHolders[kAccessibilityRow]);
    // What a Wayland session lacks for the key and the paste is said in the access row itself.
    auto* note = new DSLabel(tr("Кнопка включит специальные возможности рабочего стола или снова проверит "
                                "микрофон."),
                             DSTextStyle::hint, DSColors::dsTertiary());
    note->setWrapping(true);
    note->setContentsMargins(4, 0, 4, 0);

    auto* stack = new QWidget;
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(10);
    stackLayout->addWidget(new DSFormSection(tr("Доступ к системе"), {microphone, accessibility}));
    stackLayout->addWidget(note);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    DSEnter::apply(stack, DSEntrance::rise, 0.4, 0.05);

    m_timer.setInterval(kRefreshInterval);
    connect(&m_timer, &QTimer::timeout, this, &SettingsPermissionsTab::refresh);
    showRows();
}

void SettingsPermissionsTab::refresh()
{
    m_check.start();
}

void SettingsPermissionsTab::showStatus(const DictationPermissions::Status& status)
{
    m_status = status;
    showRows();
    Q_EMIT refreshed();
}

void SettingsPermissionsTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
    m_timer.start();
}

void SettingsPermissionsTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

// Watching keys and typing into other windows is up to the session: where it does not allow them
// the row says so instead of offering a button that cannot help.
void SettingsPermissionsTab::showRows()
{
    showRow(kMicrophoneRow, m_status.microphone, {}, [this] { fixMicrophone(); });
    showRow(kAccessibilityRow, m_status.accessibility(),
            m_status.sessionInput ? QString() : m_status.sessionInputNote, [this] { fixAccessibility(); });
}

// A row is rebuilt only when what it shows changes; the checks run every second.
void SettingsPermissionsTab::showRow(int row, bool granted, const QString& note, std::function<void()> fix)
{
    const QString status = granted ? tr("Разрешено") : tr("Не выдано");
    QStringList texts{status};
    if (!granted) {
        texts.append(note.isEmpty() ? tr("Открыть") : note);
    }
    QWidget* holder = m_controlHolders[row];
    if (holder->layout()->count() > 0 && holder->property("texts").toStringList() == texts) {
        return;
    }
    clear(holder->layout());
    holder->setProperty("texts", texts);
    auto* control = new QWidget;
    auto* layout = new QHBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new DSStatusDot(status, granted), 0, Qt::AlignVCenter);
    if (!granted && !note.isEmpty()) {
        auto* noteLabel = new DSLabel(note, DSTextStyle::hint, DSColors::dsSecondary());
        noteLabel->setWrapping(true, kNoteWidth);
        layout->addWidget(noteLabel, 0, Qt::AlignVCenter);
    } else if (!granted) {
        auto* open = new DSButton(texts.last(), DSPrimaryButtonStyle{DSButtonSize::compact});
        open->setObjectName(QStringLiteral("fixButton"));
        connect(open, &DSButton::clicked, this, [fix = std::move(fix)] { fix(); });
        layout->addWidget(open, 0, Qt::AlignVCenter);
    }
    holder->layout()->addWidget(control);
}

QStringList SettingsPermissionsTab::rowTexts(int row) const
{
    return m_controlHolders.value(row)->property("texts").toStringList();
}

void SettingsPermissionsTab::pressFix(int row)
{
    QLayoutItem* item = m_controlHolders.value(row)->layout()->itemAt(0);
    if (!item || !item->widget()) {
        return;
    }
    if (auto* button = item->widget()->findChild<DSButton*>(QStringLiteral("fixButton"))) {
        button->click();
    }
}

// The application cannot grant itself a microphone; opening it again finds one that was busy or
// has been plugged in since.
void SettingsPermissionsTab::fixMicrophone()
{
    refresh();
}

void SettingsPermissionsTab::fixAccessibility()
{
    const auto enabled = m_permissions.enableAccessibility();
    if (!enabled) {
        qCWarning(lcSettingsPermissions) << "Could not switch the accessibility bus on:" << enabled.error();
    }
    refresh();
}

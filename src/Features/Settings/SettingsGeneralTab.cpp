/*
 * Builds the general page of the settings from three sections, dictation, recording indicator and
 * system, and keeps its controls equal to the preferences. A control's signal writes to
 * SettingsViewModel; the model's changed signal comes back to showHotkey() and showSystemState(),
 * which read the values again rather than trust the control. The hotkey row also follows the
 * KeyCaptureView, whose capturing state decides between the prompt and the key's name. Both show
 * functions need the widgets the section builders create, so these run first.
 */
#include "Features/Settings/SettingsGeneralTab.h"

#include "Features/Settings/HotkeyChip.h"
#include "Features/Settings/IndicatorSection.h"
#include "Features/Settings/ShortcutBindingRow.h"
#include "Platform/HotkeyName.h"
#include "Services/Preferences/InterfaceLanguage.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Preferences/TranscriptionLanguage.h"
#include "Shared/Components/System/KeyCaptureView.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSDot.h"
#include "Shared/Styles/Controls/DSDropdown.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr double kGeneralEntranceSeconds = 0.4;
constexpr double kDimmedOpacity = 0.4;
constexpr int kWarningDot = 7;

// The items become the holder's children through the layout; the holder itself is returned without
// a parent, for the caller to place.
QWidget* hbox(const QList<QWidget*>& items, int spacing)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    return holder;
}

QList<DSDropdown::Option> transcriptionOptions()
{
    QList<DSDropdown::Option> options;
    // The name is passed to translate() as a temporary UTF-8 copy that lives until the call
    // returns; a name without a translation comes back unchanged.
    for (const TranscriptionLanguage& language : TranscriptionLanguage::all()) {
        // Only "Авто" has a name to translate; the languages are named in English everywhere.
        options.append({language.id, QCoreApplication::translate("TranscriptionLanguage",
                                                                 language.displayName.toUtf8().constData())});
    }
    return options;
}

QList<DSDropdown::Option> interfaceOptions()
{
    const QString system = InterfaceLanguage::system().id;
    // The system entry leads the list under a translated name, so its own record is skipped below
    // and not listed twice. The others show their native names, which need no translation.
    QList<DSDropdown::Option> options{{system, SettingsGeneralTab::tr("Как в системе")}};
    for (const InterfaceLanguage& language : InterfaceLanguage::all()) {
        if (language.id != system) {
            options.append({language.id, language.nativeName});
        }
    }
    return options;
}

} // namespace

SettingsGeneralTab::SettingsGeneralTab(const SettingsSheetContext& context, KeyCaptureView& capture,
                                       QWidget* parent)
    : QWidget(parent), m_context(context), m_settings(context.settings), m_capture(capture)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    QWidget* dictation = dictationSection();
    m_indicator = new IndicatorSection(m_settings, m_context.scanInstalledApps, m_context.pickApplication);
    QWidget* system = systemSection();
    layout->addWidget(dictation);
    layout->addWidget(m_indicator);
    layout->addWidget(system);
    // The last number grows by 0.05 per section, so they enter one after another from the top.
    DSEnter::apply(dictation, DSEntrance::rise, kGeneralEntranceSeconds, 0.05);
    DSEnter::apply(m_indicator, DSEntrance::rise, kGeneralEntranceSeconds, 0.1);
    DSEnter::apply(system, DSEntrance::rise, kGeneralEntranceSeconds, 0.15);

    // Capturing is not part of the preferences, so its start and end need a connection of their
    // own.
    connect(&m_capture, &KeyCaptureView::capturingChanged, this, &SettingsGeneralTab::showHotkey);
    connect(&m_settings, &SettingsViewModel::changed, this, [this] {
        showHotkey();
        showSystemState();
    });
    showHotkey();
    showSystemState();
}

QString SettingsGeneralTab::hotkeyDisplayName(quint16 keyCode)
{
    // Code 0 means that no key is set and is not passed on to HotkeyName.
    if (keyCode == 0) {
        return tr("Не задана");
    }
    return HotkeyName::title(keyCode);
}

QWidget* SettingsGeneralTab::dictationSection()
{
    m_chip = new HotkeyChip;
    m_changeKey = new DSButton(tr("Изменить"), DSTextButtonStyle{DSColors::dsText()});
    // The effect belongs to the button from here on. showHotkey() casts graphicsEffect() back to
    // this type, so another kind of effect must not replace it.
    m_changeKey->setGraphicsEffect(new QGraphicsOpacityEffect(m_changeKey));
    // The press only starts the capture; the prompt appears when capturingChanged arrives.
    connect(m_changeKey, &DSButton::clicked, this, [this] { m_capture.setCapturing(true); });
    auto* hotkeyRow = new DSFormRow(tr("Горячая клавиша"), tr("Удерживайте, чтобы диктовать"),
                                    hbox({m_chip, m_changeKey}, 8));

    m_transcriptionLanguage = new DSDropdown(transcriptionOptions(), m_settings.transcriptionLanguageID());
    // A choice in the list also completes the setup. showSystemState() sets the same list with its
    // signals blocked, so a mere refresh does not get here.
    connect(m_transcriptionLanguage, &DSDropdown::selectionChanged, this, [this](const QVariant& id) {
        m_settings.setTranscriptionLanguageID(id.toString());
        m_settings.completeSetup();
    });
    auto* languageRow =
        new DSFormRow(tr("Язык распознавания"), tr("На каком языке вы диктуете"), m_transcriptionLanguage);
    // The row between hotkey and language exists only when the context offers a shortcut binding.
    if (!m_context.shortcutBinding) {
        return new DSFormSection(tr("Диктовка"), {hotkeyRow, languageRow});
    }
    m_bindingRow = new ShortcutBindingRow(*m_context.shortcutBinding);
    return new DSFormSection(tr("Диктовка"), {hotkeyRow, m_bindingRow, languageRow});
}

QWidget* SettingsGeneralTab::systemSection()
{
    m_interfaceLanguage = new DSDropdown(interfaceOptions(), m_settings.appInterfaceLanguageID());
    connect(m_interfaceLanguage, &DSDropdown::selectionChanged, this,
            [this](const QVariant& id) { m_settings.setInterfaceLanguage(id.toString()); });
    auto* interfaceRow =
        new DSFormRow(tr("Язык интерфейса"), tr("Язык меню и подсказок Kestro"), m_interfaceLanguage);

    m_launchAtLogin = new DSSwitch(m_settings.launchAtLogin());
    connect(m_launchAtLogin, &DSSwitch::toggled, this, [this](bool on) { m_settings.setLaunchAtLogin(on); });
    auto* loginRow =
        new DSFormRow(tr("Запуск при входе в систему"),
                      tr("Kestro откроется автоматически после входа в систему"), m_launchAtLogin);

    // The notice belongs to the launch row: no rule between them, and none left behind when hidden.
    m_approvalNotice = buildApprovalNotice();
    // One holder makes the launch row and its notice a single entry of the section; with zero
    // spacing and margins a hidden notice takes no room.
    auto* launch = new QWidget;
    auto* launchLayout = new QVBoxLayout(launch);
    launchLayout->setContentsMargins(0, 0, 0, 0);
    launchLayout->setSpacing(0);
    launchLayout->addWidget(loginRow);
    launchLayout->addWidget(m_approvalNotice);

    m_taskbar = new DSSwitch(m_settings.showDockIcon());
    connect(m_taskbar, &DSSwitch::toggled, this, [this](bool on) { m_settings.setShowDockIcon(on); });
    auto* taskbarRow =
        new DSFormRow(tr("Показывать на панели задач"),
                      tr("Если выключено — Kestro живёт только в области уведомлений"), m_taskbar);
    return new DSFormSection(tr("Система"), {interfaceRow, launch, taskbarRow});
}

QWidget* SettingsGeneralTab::buildApprovalNotice()
{
    auto* notice = new QWidget;
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(8);
    auto* open = new DSButton(tr("Открыть"), DSPrimaryButtonStyle{DSButtonSize::compact});
    connect(open, &DSButton::clicked, this, [this] {
        // The function is optional and is checked at the press; without it the button does
        // nothing.
        if (m_context.openLoginItems) {
            m_context.openLoginItems();
        }
    });
    // The filled circle in front of the approval notice.
    row->addWidget(new DSDot(kWarningDot, [] { return DSColors::dsWarningRail(); }), 0, Qt::AlignVCenter);
    row->addWidget(new DSLabel(tr("Автозапуск отключён в настройках системы"), DSTextStyle::hint,
                               DSColors::dsSecondary()),
                   0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(open, 0, Qt::AlignVCenter);
    return notice;
}

void SettingsGeneralTab::showHotkey()
{
    const bool capturing = m_capture.isCapturing();
    if (capturing) {
        // The symbol is left out in both states: the chip shows the text alone.
        m_chip->setKey(std::nullopt, tr("Нажмите клавишу…"));
    } else {
        m_chip->setKey(std::nullopt, hotkeyDisplayName(m_settings.pushToTalkKeyCode()));
    }
    // The button is off and dimmed while a key is awaited, so a second press cannot start another
    // capture. The opacity goes back to 1 when capturing ends.
    m_changeKey->setEnabled(!capturing);
    static_cast<QGraphicsOpacityEffect*>(m_changeKey->graphicsEffect())
        ->setOpacity(capturing ? kDimmedOpacity : 1.0);
}

// The switches show the services' actual state: a change the system refused flips back.
void SettingsGeneralTab::showSystemState()
{
    {
        // Without the blocker setOn() could emit toggled, and the refresh would write the value
        // back to the preferences that caused it. The braces end each blocker as soon as its
        // control is set.
        const QSignalBlocker blocker(m_launchAtLogin);
        m_launchAtLogin->setOn(m_settings.launchAtLogin());
    }
    {
        const QSignalBlocker blocker(m_taskbar);
        m_taskbar->setOn(m_settings.showDockIcon());
    }
    {
        const QSignalBlocker blocker(m_transcriptionLanguage);
        m_transcriptionLanguage->setSelection(m_settings.transcriptionLanguageID());
    }
    {
        const QSignalBlocker blocker(m_interfaceLanguage);
        m_interfaceLanguage->setSelection(m_settings.appInterfaceLanguageID());
    }
    // The notice depends on the approval flag alone, whatever the switch shows.
    m_approvalNotice->setVisible(m_settings.launchAtLoginRequiresApproval());
}

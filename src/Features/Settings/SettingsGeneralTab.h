#pragma once

#include "Features/Settings/SettingsSheetContext.h"

#include <QWidget>

class DSButton;
class DSDropdown;
class DSSwitch;
class HotkeyChip;
class IndicatorSection;
class KeyCaptureView;
class ShortcutBindingRow;

// The settings sheet's first tab: the push-to-talk key (its chip and "Изменить", which arms the
// sheet's key capture, and where the desktop binds global keys itself, its binding) and the
// recognition language, the recording indicator section, then the
// interface language, launch at login and the task-bar presence. Every control reads and writes
// the preferences; each change is stored at once and followed by the rest of the application.
class SettingsGeneralTab : public QWidget
{
    Q_OBJECT

public:
    SettingsGeneralTab(const SettingsSheetContext& context, KeyCaptureView& capture,
                       QWidget* parent = nullptr);

    // The chip's name of the push-to-talk key (HotkeyName): "Не задана" for key code 0.
    static QString hotkeyDisplayName(quint16 keyCode);

    HotkeyChip* hotkeyChip() const { return m_chip; }
    DSButton* changeKeyButton() const { return m_changeKey; }
    DSDropdown* transcriptionLanguage() const { return m_transcriptionLanguage; }
    DSDropdown* interfaceLanguage() const { return m_interfaceLanguage; }
    DSSwitch* launchAtLoginSwitch() const { return m_launchAtLogin; }
    DSSwitch* taskbarSwitch() const { return m_taskbar; }
    QWidget* approvalNotice() const { return m_approvalNotice; }
    IndicatorSection* indicatorSection() const { return m_indicator; }
    // The desktop's binding of the key; none without a binding in the context.
    ShortcutBindingRow* bindingRow() const { return m_bindingRow; }

private:
    QWidget* dictationSection();
    QWidget* systemSection();
    QWidget* buildApprovalNotice();
    void showHotkey();
    void showSystemState();

    const SettingsSheetContext& m_context;
    SettingsViewModel& m_settings;
    KeyCaptureView& m_capture;
    HotkeyChip* m_chip = nullptr;
    DSButton* m_changeKey = nullptr;
    DSDropdown* m_transcriptionLanguage = nullptr;
    DSDropdown* m_interfaceLanguage = nullptr;
    DSSwitch* m_launchAtLogin = nullptr;
    DSSwitch* m_taskbar = nullptr;
    QWidget* m_approvalNotice = nullptr;
    IndicatorSection* m_indicator = nullptr;
    ShortcutBindingRow* m_bindingRow = nullptr;
};

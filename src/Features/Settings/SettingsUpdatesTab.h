#pragma once

#include "Services/Update/UpdateChecker.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <optional>

class DSButton;
class DSLabel;
class DSSwitch;

// The settings sheet's updates tab: the running version, when the package manager was last asked
// about a newer one and the answer of a check started here. Kestro comes from the system's
// package manager, which installs the updates; the tab only asks it. The automatic-install option
// shows only where the checker could install by itself.
class SettingsUpdatesTab : public QWidget
{
    Q_OBJECT

public:
    SettingsUpdatesTab(UpdateChecker& updates, QString appVersion, QWidget* parent = nullptr);

    // "Kestro " and the version, or an em dash for an unknown one.
    static QString versionLine(const QString& appVersion);
    // The sentence about the last check, relative to `now` in the local time zone.
    static QString lastCheckText(const std::optional<QDateTime>& lastCheck, const QDateTime& now,
                                 const QLocale& locale);
    static QString outcomeText(const UpdateChecker::CheckResult& result);

    DSLabel* versionLabel() const { return m_version; }
    DSLabel* lastCheckLabel() const { return m_lastCheck; }
    DSLabel* outcomeLabel() const { return m_outcome; }
    DSButton* checkButton() const { return m_check; }
    QWidget* optionsSection() const { return m_options; }

private:
    QWidget* buildCard(const QString& appVersion);
    QWidget* buildOptions();
    void showState();

    UpdateChecker& m_updates;
    DSLabel* m_version = nullptr;
    DSLabel* m_lastCheck = nullptr;
    DSLabel* m_outcome = nullptr;
    DSButton* m_check = nullptr;
    QWidget* m_options = nullptr;
    DSSwitch* m_installsAutomatically = nullptr;
};

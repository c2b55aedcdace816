#pragma once

#include "Services/TextTransform/ScriptConfirming.h"

#include <QObject>
#include <QPointer>

#include <QMessageBox>

// Asks in a message box that does not block the event loop whether a script from a transform answer may run:
// the script is shown in full (as details) and the target application is named. Closing the box in any way
// other than "Выполнить" declines. A new question replaces an open one, which declines.
class ScriptConfirmationDialog : public QObject, public ScriptConfirming
{
    Q_OBJECT

public:
    static constexpr auto kRunTitle = QT_TRANSLATE_NOOP("ScriptConfirmationDialog", "Выполнить");
    static constexpr auto kCancelTitle = QT_TRANSLATE_NOOP("ScriptConfirmationDialog", "Отмена");

    using QObject::QObject;
    ~ScriptConfirmationDialog() override;

    void confirm(const QString& script, const std::optional<QString>& appName,
                 std::function<void(bool accepted)> decided) override;

    // The open question, for tests and for raising it.
    QMessageBox* openBox() const { return m_box; }

    static QString question(const std::optional<QString>& appName);

private:
    QPointer<QMessageBox> m_box;
};

#include "Features/ScriptConfirmation/ScriptConfirmationDialog.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

ScriptConfirmationDialog::~ScriptConfirmationDialog()
{
    delete m_box;
}

QString ScriptConfirmationDialog::question(const std::optional<QString>& appName)
{
    if (!appName || appName->isEmpty()) {
        return tr("Выполнить скрипт из ответа сервера?");
    }
    return tr("Выполнить скрипт для приложения «%1» из ответа сервера?").arg(*appName);
}

void ScriptConfirmationDialog::confirm(const QString& script, const std::optional<QString>& appName,
                                       std::function<void(bool accepted)> decided)
{
    if (m_box) {
        m_box->reject();
    }
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Kestro"), question(appName));
    // The application's name comes from the server: shown as written, never as markup or links.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(tr("Текст скрипта — в подробностях."));
    box->setDetailedText(script);
    QPushButton* run = box->addButton(tr(kRunTitle), QMessageBox::AcceptRole);
    box->setDefaultButton(box->addButton(tr(kCancelTitle), QMessageBox::RejectRole));
    // A message box can report finished() more than once while it closes; only its first answer
    // counts.
    connect(
        box, &QMessageBox::finished, this,
        [box, run, decided = std::move(decided)] { decided(box->clickedButton() == run); },
        Qt::SingleShotConnection);
    m_box = box;
    box->open();
}

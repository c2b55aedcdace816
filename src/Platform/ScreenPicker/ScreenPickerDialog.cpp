/*
 * Shows the source's targets in a non-modal dialog and passes on the user's choice. present()
 * takes a snapshot of the targets and fills the list in the same order, so a row number is also an
 * index into m_targets. The dialog's finished signal leads to finish(), which answers once;
 * dismiss() cuts that signal off first, so a withdrawn dialog gives no answer.
 */
#include "Platform/ScreenPicker/ScreenPickerDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ScreenPickerDialog::ScreenPickerDialog(ScreenCaptureSource& source) : m_source(source) {}

ScreenPickerDialog::~ScreenPickerDialog()
{
    dismiss();
}

// Gives a text such as "Экран 2 (1920×1080)" for a screen; screenNumber is ignored for windows.
QString ScreenPickerDialog::entryText(const ScreenCaptureTarget& target, int screenNumber)
{
    const QString size = QStringLiteral("%1×%2").arg(target.geometry.width()).arg(target.geometry.height());
    if (target.kind == ScreenCaptureTarget::Kind::Screen) {
        return QCoreApplication::translate("ScreenPickerDialog", "Экран %1 (%2)").arg(screenNumber).arg(size);
    }
    const QString title = target.title.isEmpty()
                              ? QCoreApplication::translate("ScreenPickerDialog", "Окно без названия")
                              : target.title;
    // Both values go into one arg() call: with chained calls, a window title that itself contains
    // "%2" would have the size put into it.
    return QStringLiteral("%1 (%2)").arg(title, size);
}

void ScreenPickerDialog::present(AnswerCallback onAnswer)
{
    // A dialog still open from an earlier call is withdrawn, and its callback never runs.
    dismiss();
    m_onAnswer = std::move(onAnswer);
    m_targets = m_source.targets();
    auto* dialog = new QDialog;
    // The dialog has no parent, so closing it is what frees it, along with the list and the
    // buttons it owns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("ScreenPickerDialog", "Что записать"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(
        new QLabel(QCoreApplication::translate("ScreenPickerDialog", "Выберите окно или экран"), dialog));
    m_list = new QListWidget(dialog);
    int screenNumber = 0;
    for (const ScreenCaptureTarget& target : m_targets) {
        const bool isScreen = target.kind == ScreenCaptureTarget::Kind::Screen;
        // Only screens advance the counter: for window, screen, window, screen the screens are
        // numbered 1 and 2.
        auto* item = new QListWidgetItem(entryText(target, isScreen ? ++screenNumber : 0), m_list);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* record = buttons->addButton(QCoreApplication::translate("ScreenPickerDialog", "Записать"),
                                             QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("ScreenPickerDialog", "Отмена"),
                       QDialogButtonBox::RejectRole);
    record->setEnabled(false);
    // Row -1 means that nothing is current, and there is nothing to record then.
    QObject::connect(m_list, &QListWidget::currentRowChanged, record,
                     [record](int row) { record->setEnabled(row >= 0); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Buttons, a double click and closing the window all end here. Anything but an accepted, valid
    // row leaves the answer empty, which means cancelled.
    QObject::connect(dialog, &QDialog::finished, dialog, [this](int outcome) {
        const int row = m_list ? m_list->currentRow() : -1;
        Answer answer;
        if (outcome == QDialog::Accepted && row >= 0 && row < m_targets.size()) {
            answer.chosen = m_targets[row];
        }
        finish(answer);
    });
    m_dialog = dialog;
    dialog->resize(420, 360);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ScreenPickerDialog::dismiss()
{
    // Dropped first, so nothing that happens while the dialog closes can answer the caller.
    m_onAnswer = nullptr;
    if (m_dialog) {
        // Closing would otherwise emit finished and call finish(); this matters in the destructor
        // too, as the lambda holds `this`.
        m_dialog->disconnect();
        m_dialog->close();
    }
    m_dialog = nullptr;
    m_list = nullptr;
}

void ScreenPickerDialog::finish(const Answer& answer)
{
    // The state is cleared before the callback runs, so the callback may call present() again and
    // its new dialog and callback are kept.
    AnswerCallback onAnswer = std::exchange(m_onAnswer, nullptr);
    m_dialog = nullptr;
    m_list = nullptr;
    if (onAnswer) {
        onAnswer(answer);
    }
}

#pragma once

#include "Platform/ScreenCaptureSource.h"
#include "Platform/ScreenContentPicker.h"

#include <QList>
#include <QPointer>

class QDialog;
class QListWidget;

// Lists the windows and screens of the capture source in a dialog: the user picks one and
// confirms ("Записать"), or cancels. The list is read anew at every presentation.
class ScreenPickerDialog : public ScreenContentPicker
{
public:
    explicit ScreenPickerDialog(ScreenCaptureSource& source);
    ~ScreenPickerDialog() override;

    void present(AnswerCallback onAnswer) override;
    void dismiss() override;

    // The text of one entry of the list.
    static QString entryText(const ScreenCaptureTarget& target, int screenNumber);

private:
    void finish(const Answer& answer);

    ScreenCaptureSource& m_source;
    QPointer<QDialog> m_dialog;
    QListWidget* m_list = nullptr;
    QList<ScreenCaptureTarget> m_targets;
    AnswerCallback m_onAnswer;
};

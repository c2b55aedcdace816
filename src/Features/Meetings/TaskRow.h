#pragma once

#include "Models/Meetings/MeetingPerson.h"
#include "Models/Meetings/MeetingTask.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

class DSLabel;

// One action item of a report as a full-width clickable row: the check box, the text (struck
// through when done), the due date and the participant it is given to. A click anywhere runs
// `toggle`; the row changes only when its owner hands in the item anew.
class TaskRow : public QAbstractButton
{
    Q_OBJECT

public:
    TaskRow(const MeetingTask& task, const std::optional<MeetingPerson>& person, std::function<void()> toggle,
            QWidget* parent = nullptr);

    void setTask(const MeetingTask& task);
    const MeetingTask& task() const { return m_task; }
    bool hasDueLabel() const;
    bool hasAssignee() const { return m_person.has_value(); }
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MeetingTask m_task;
    std::optional<MeetingPerson> m_person;
    QWidget* m_box;
    DSLabel* m_text;
    QWidget* m_due = nullptr;
    bool m_hovered = false;
};

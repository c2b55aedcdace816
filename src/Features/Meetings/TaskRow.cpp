/*
 * Lays out a task as one button whose parts let the mouse through, so that clicks and hover belong
 * to the row as a whole. The constructor builds the parts and ends in setTask(), which also serves
 * later updates of the check box and the text. A click runs the callback and leaves the row's task
 * as it is; the new state arrives through setTask().
 */
#include "Features/Meetings/TaskRow.h"

#include "Features/Meetings/PersonAvatar.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr quint32 kTaskRowHoverFill = 0xFCFBFE;

// Draws the done state and takes no input of its own: mouse events pass through it to the row.
class TaskCheckBox : public QWidget
{
public:
    explicit TaskCheckBox(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(17, 17);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setDone(bool done)
    {
        m_done = done;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the 1.2 pen, so the whole stroke stays inside the 17 by 17 widget.
        const QRectF box = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
        QColor border = DSColors::dsLineBase();
        border.setAlphaF(m_done ? 0 : 0.22);
        painter.setPen(QPen(border, 1.2));
        painter.setBrush(m_done ? DSColors::dsBrand() : QColor(Qt::white));
        painter.drawRoundedRect(box, 5, 5);
        if (m_done) {
            DSIcon::paint(painter, QRectF(rect()), QStringLiteral("checkmark"), 9, Qt::white, QFont::Bold);
        }
    }

private:
    bool m_done = false;
};

} // namespace

// The due date and the participant are built here, and setTask() does not touch them: showing a
// change in either takes a new row.
TaskRow::TaskRow(const MeetingTask& task, const std::optional<MeetingPerson>& person,
                 std::function<void()> toggle, QWidget* parent)
    : QAbstractButton(parent), m_task(task), m_person(person), m_box(new TaskCheckBox(this)),
      m_text(new DSLabel({}, this))
{
    setCursor(Qt::PointingHandCursor);
    m_text->setExplicitFont(KSFont::ksSystem(13.5));
    m_text->setWrapping(true);
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_box, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    // An empty due string counts as no due date, so m_due stays null and hasDueLabel() returns
    // false.
    if (task.due && !task.due->isEmpty()) {
        m_due = new QWidget(this);
        // The attribute covers the children too, so the icon and the label inside need no setting
        // of their own.
        m_due->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* due = new QHBoxLayout(m_due);
        due->setContentsMargins(0, 0, 0, 0);
        due->setSpacing(4);
        auto* icon = new QLabel(m_due);
        icon->setPixmap(
            DSIcon::pixmap(QStringLiteral("calendar"), 12, DSColors::dsMuted(), devicePixelRatioF()));
        auto* text = new DSLabel(*task.due, m_due);
        text->setExplicitFont(KSFont::ksSystem(12));
        text->setColor(DSColors::dsMuted());
        due->addWidget(icon);
        due->addWidget(text);
        row->addWidget(m_due, 0, Qt::AlignVCenter);
    }
    if (person) {
        auto* who = new QWidget(this);
        who->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(who);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(new PersonAvatar(*person, 18, who));
        auto* name = new DSLabel(person->name, who);
        name->setExplicitFont(KSFont::ksSystem(12));
        name->setColor(DSColors::dsMuted());
        layout->addWidget(name);
        row->addWidget(who, 0, Qt::AlignVCenter);
    }
    // The check allows a row without a callback; calling an empty std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [toggle = std::move(toggle)] {
        if (toggle) {
            toggle();
        }
    });
    setTask(task);
}

void TaskRow::setTask(const MeetingTask& task)
{
    m_task = task;
    // The cast holds because the constructor makes m_box a TaskCheckBox. The member is a plain
    // QWidget since that type is local to this file.
    static_cast<TaskCheckBox*>(m_box)->setDone(task.isDone);
    // Starts from a fresh font and sets the strike-out both ways, so a task that is reopened loses
    // its line.
    QFont font = KSFont::ksSystem(13.5);
    font.setStrikeOut(task.isDone);
    m_text->setExplicitFont(font);
    m_text->setText(task.text);
    m_text->setColor(task.isDone ? DSColors::dsTertiary() : DSColors::dsText());
}

bool TaskRow::hasDueLabel() const
{
    return m_due != nullptr;
}

QColor TaskRow::background() const
{
    return m_hovered ? Color::hex(kTaskRowHoverFill) : DSColors::dsSurface();
}

// QAbstractButton leaves painting to its subclass. The background and the divider are drawn here,
// and the child widgets paint on top of them.
void TaskRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background());
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.07);
    // Half a unit high at the bottom edge, which is one device pixel on a display with a ratio of
    // 2.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
}

void TaskRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TaskRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

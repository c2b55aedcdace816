#pragma once

#include <QAbstractButton>

class DSHoverTracker;

// The row under the group list that creates a group: "+ Новая группа".
class NewGroupRow : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NewGroupRow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DSHoverTracker* m_hover;
};

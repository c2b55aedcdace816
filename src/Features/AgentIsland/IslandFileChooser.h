#pragma once

#include <QFileDialog>
#include <QStringList>

// The island's file chooser: several files and folders at once, in the order chosen. A folder
// that is selected when the user confirms is taken as it is, not opened.
class IslandFileChooser : public QFileDialog
{
    Q_OBJECT

public:
    explicit IslandFileChooser(QWidget* parent = nullptr);

    // What was chosen when the user confirmed; empty otherwise.
    QStringList chosen() const { return m_chosen; }
    // Runs the chooser and returns what was chosen, nothing when cancelled.
    static QStringList choose();

public slots:
    void accept() override;

private:
    QStringList m_chosen;
};

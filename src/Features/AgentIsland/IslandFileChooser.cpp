#include "Features/AgentIsland/IslandFileChooser.h"

#include <QAbstractItemView>
#include <QDir>

IslandFileChooser::IslandFileChooser(QWidget* parent)
    : QFileDialog(parent, tr("Файл станет контекстом для агента"), QDir::homePath())
{
    // The desktop's own dialog chooses files or a folder, never both: this one is Qt's.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void IslandFileChooser::accept()
{
    const QStringList selected = selectedFiles();
    if (selected.isEmpty())
        return;
    m_chosen = selected;
    QDialog::accept();
}

QStringList IslandFileChooser::choose()
{
    IslandFileChooser chooser;
    return chooser.exec() == QDialog::Accepted ? chooser.chosen() : QStringList{};
}

#include "App/ApplicationFilePicker.h"

#include "Platform/DesktopEntryIndex.h"

#include <QFileDialog>
#include <QFileInfo>

std::optional<QString> ApplicationFilePicker::pick(QWidget* parent)
{
    const QStringList folders = DesktopEntryIndex::standardApplicationFolders();
    const QString start = folders.contains(QStringLiteral("/usr/share/applications"))
                              ? QStringLiteral("/usr/share/applications")
                              : folders.value(0);
    const QString path = QFileDialog::getOpenFileName(parent, QFileDialog::tr("Выберите приложение"), start,
                                                      QFileDialog::tr("Приложения (*.desktop)"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(path).absoluteFilePath();
}

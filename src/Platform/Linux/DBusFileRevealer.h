#pragma once

#include "Platform/FileRevealer.h"

class UrlOpener;

// Asks the file manager over the session bus (org.freedesktop.FileManager1.ShowItems) to show the
// file selected; when no file manager answers, the folder is opened with the desktop's handler.
class DBusFileRevealer : public FileRevealer
{
    Q_OBJECT

public:
    explicit DBusFileRevealer(UrlOpener& folders, QObject* parent = nullptr);

    void reveal(const QString& path) override;

private:
    UrlOpener& m_folders;
};

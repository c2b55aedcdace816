#pragma once

#include "Platform/FileRevealer.h"

#include <QStringList>

// Records the files it was asked to show.
class FakeFileRevealer : public FileRevealer
{
    Q_OBJECT

public:
    using FileRevealer::FileRevealer;

    void reveal(const QString& path) override { revealed.append(path); }

    QStringList revealed;
};

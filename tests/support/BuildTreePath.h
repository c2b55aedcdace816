#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// A file of the build tree (a program built beside the tests, a folder of the sources) named
// relative to the folder of the running executable. The build places them the same way relative to
// each other in every checkout, so a file compiled with such a name is the same in all of them and
// the compiler cache serves every checkout with one object.
inline QString buildTreePath(const char* relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QString::fromUtf8(relative));
}

#include "App/OwnIdentity.h"

#include <QApplication>
#include <QIcon>

namespace OwnIdentity {

void apply(const QString& version)
{
    QApplication::setApplicationName(QStringLiteral("Kestro"));
    QApplication::setOrganizationName(QStringLiteral("Kestro"));
    QApplication::setApplicationVersion(version);
    QApplication::setDesktopFileName(QStringLiteral("io.kestro.Kestro"));
}

void applyIcon()
{
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestro/kestro.svg")));
}

} // namespace OwnIdentity

#pragma once

#include <QString>
#include <QUuid>

// A new record's identifier in the in-memory providers: a random UUID in its canonical
// upper-case form, as the service writes them.
inline QString mockRecordID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

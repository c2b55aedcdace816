#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The contents of the clipboard at one moment: every format that had data, with its bytes, in
// the order the owner offered them.
using ClipboardSnapshot = QList<QPair<QString, QByteArray>>;

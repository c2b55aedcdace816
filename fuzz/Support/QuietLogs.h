#pragma once

#include <QLoggingCategory>
#include <QtGlobal>

// A fuzz target runs its decoders millions of times; their log lines would only slow it down.
// Call once, before the first input.
class QuietLogs
{
public:
    static void install()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
};

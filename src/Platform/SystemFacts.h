#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Facts about this machine and process for the support diagnostics, read from the kernel's
// files (/proc, /sys); each is empty when the file cannot be read.
class SystemFacts
{
public:
    SystemFacts() = delete;

    // The maker and model from the firmware tables, e.g. "LENOVO 20XW".
    static QString hardwareModel();
    // Seconds since the system started.
    static std::optional<double> uptimeSeconds();
    // When this process started.
    static std::optional<QDateTime> processStarted();
};

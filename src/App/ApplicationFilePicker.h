#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks the user for an application's .desktop file, starting among the system's applications.
class ApplicationFilePicker
{
public:
    ApplicationFilePicker() = delete;

    static std::optional<QString> pick(QWidget* parent);
};

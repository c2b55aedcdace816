#pragma once

#include <QString>

#include <functional>
#include <optional>

// Asks the user whether a script a transform answer carries may run, showing the script as it
// would run and the application it targets. `decided` is called once, on the main thread.
class ScriptConfirming
{
public:
    virtual ~ScriptConfirming() = default;

    virtual void confirm(const QString& script, const std::optional<QString>& appName,
                         std::function<void(bool accepted)> decided) = 0;
};

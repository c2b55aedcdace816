#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// KDE's compositor's scripting on the session bus (`org.kde.KWin`, `/Scripting`): a script file
// loaded under a plugin name, run, and later unloaded by that name. KWin reads the file only once
// the script runs, so the file must stay until then. The blocking calls wait for KWin's answer
// within a short ceiling (KWin answers at once); the others return at once, and their answers come
// within the same ceiling or count as refusals.
class KWinScripting
{
public:
    static constexpr const char* kService = "org.kde.KWin";

    // The reason a script was not loaded and run; none when it runs.
    using Outcome = std::optional<QString>;

    explicit KWinScripting(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // Loads the file's script under the plugin name and runs it; the reason when KWin refuses
    // (a script of that name is loaded already) or does not answer.
    Outcome loadAndRun(const QString& file, const QString& plugin) const;
    // The same without waiting: `done` gets the outcome in the context's thread, unless the context
    // is gone by then.
    void loadAndRunLater(const QString& file, const QString& plugin, QObject* context,
                         std::function<void(Outcome)> done) const;
    // Stops and unloads the script of that name; false when none was loaded or KWin did not answer.
    bool unload(const QString& plugin) const;
    // The same without waiting for the answer.
    void unloadLater(const QString& plugin) const;
    // The same without waiting: `done` gets whether a script was unloaded, as unload() returns it.
    void unloadLater(const QString& plugin, QObject* context, std::function<void(bool)> done) const;
    bool isLoaded(const QString& plugin) const;

private:
    bool askAbout(const char* method, const QString& plugin) const;

    QDBusConnection m_bus;
};

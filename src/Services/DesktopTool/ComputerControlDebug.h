#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class DesktopInput;
class UIActuator;
class UserDefaults;

// Developer hooks that drive observations, actions and typed utterances from outside the
// application, over signals on the session bus (interface "io.kestro.debug"):
//   observe(s)  "<application>[#raw|#rawe]": the observation report of that application (the one
//               in front when empty), or the raw tree of its window (enhanced with "#rawe": the
//               session told first that a screen reader reads it), as "<name>.txt" / ".raw.txt";
//               an application that does not run gives "not-running"
//   act(s)      {"action": "...", "params": {...}}: the action, then an observation, in "act.txt"
//   say(s)      an utterance put through the voice layer; both sides logged in "say.log"
// Nothing is answered on the bus: the results are private files in the observe folder.
//
// Every process of the user's session may send such signals, so the hooks listen only in a
// development build and only while the preference "computerControlDebugHooks" is on (off when
// unset); the preference is read once, by install(). Lives on the main thread.
class ComputerControlDebug : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kSettingKey = "computerControlDebugHooks";
    static constexpr auto kInterface = "io.kestro.debug";

    // Puts one utterance through the voice layer and returns its answer.
    using Say = std::function<QCoro::Task<QString>(QString)>;

    ComputerControlDebug(UserDefaults& defaults, UIActuator& actuator, DesktopInput& input,
                         QString observeFolder, QDBusConnection bus, bool developmentBuild,
                         QObject* parent = nullptr);

    // Listens when allowed; true once listening. A second call changes nothing.
    bool install();
    bool isInstalled() const { return m_installed; }
    // Set while a voice layer exists; empty drops say requests.
    void setSay(Say say) { m_say = std::move(say); }

    // Appends "HH:MM:SSZ text" to "say.log".
    void log(const QString& text);
    QCoro::Task<void> dump(std::optional<QString> request);
    QCoro::Task<void> act(QString json);
    QCoro::Task<void> say(QString text);

private Q_SLOTS:
    void observeSignal(const QDBusMessage& message);
    void actSignal(const QDBusMessage& message);
    void saySignal(const QDBusMessage& message);

private:
    // The process of a running application named like that (its window class), else 0.
    qint64 findApplication(const QString& name);
    void write(const QString& text, const QString& name);

    UserDefaults& m_defaults;
    UIActuator& m_actuator;
    DesktopInput& m_input;
    QString m_folder;
    QDBusConnection m_bus;
    bool m_developmentBuild;
    bool m_installed = false;
    Say m_say;
};

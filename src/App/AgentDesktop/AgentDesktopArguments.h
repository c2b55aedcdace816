#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// One command line of agent-desktop: the command (one word, or two for "session start", "skills
// get"), its positional words and its options. Options with a value ("--app NAME") take the next
// word whatever it is; switches ("--headed") stand alone; after "--" every word is positional.
// For "type" and "set-value" the text after the reference is taken as it stands, so a text that
// begins with "--" is typed, not read as an option.
class AgentDesktopArguments
{
public:
    // Nothing, with `problem` set, when an option is unknown or lacks its value.
    static std::optional<AgentDesktopArguments> parse(const QStringList& words, QString& problem);

    const QString& command() const { return m_command; }
    const QStringList& positional() const { return m_positional; }
    bool has(const QString& option) const { return m_switches.contains(option) || m_values.contains(option); }
    std::optional<QString> value(const QString& option) const;

private:
    QString m_command;
    QStringList m_positional;
    QSet<QString> m_switches;
    QHash<QString, QString> m_values;
};

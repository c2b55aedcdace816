/*
 * Each change first pushes the variable's earlier value on a stack, and the destructor works the
 * stack off from the newest entry to the oldest.
 */
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// Sets or clears environment variables for one test and puts the previous values back after it.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    ~ScopedEnvironment()
    {
        // Newest first matters when a name is changed twice: going from 1 to 2 to 3 saves 1, then
        // 2, and undoing must end on 1.
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
            if (saved->value) {
                qputenv(saved->name.constData(), *saved->value);
            } else {
                qunsetenv(saved->name.constData());
            }
        }
    }

    void set(const char* name, const QByteArray& value)
    {
        remember(name);
        qputenv(name, value);
    }

    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    struct Saved
    {
        QByteArray name;
        std::optional<QByteArray> value;
    };

    void remember(const char* name)
    {
        std::optional<QByteArray> value;
        // Unset and set to empty are kept apart, since qgetenv gives empty bytes for both.
        if (qEnvironmentVariableIsSet(name)) {
            value = qgetenv(name);
        }
        m_saved.push_back({QByteArray(name), value});
    }

    std::vector<Saved> m_saved;
};

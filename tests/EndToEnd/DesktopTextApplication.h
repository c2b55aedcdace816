#pragma once

#include "AccessibleTextReader.h"
#include "TextClient.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class X11Desktop;

// A text application of the desktop that dictation pastes into, as a child process, with the text
// it holds read back the way that application allows: Mousepad (GTK) over the accessibility bus,
// which GTK joins whatever the desktop's switch says; the test's Qt text field from its own
// reports; xterm through the program it runs, which writes every byte the terminal sends it to a
// file. xterm is set up with Ctrl+Shift+V pasting the clipboard, as desktop terminals paste.
class DesktopTextApplication
{
public:
    enum class Kind
    {
        GtkEditor,
        QtField,
        Terminal,
    };

    explicit DesktopTextApplication(Kind kind);
    ~DesktopTextApplication();
    DesktopTextApplication(const DesktopTextApplication&) = delete;
    DesktopTextApplication& operator=(const DesktopTextApplication&) = delete;

    static const char* nameOf(Kind kind);
    // The program the kind needs, or an empty string when it is installed.
    static QString missingProgram(Kind kind);

    bool start();
    bool isRunning() const;
    // The application's top-level window once it shows one.
    std::optional<quint64> window(const X11Desktop& desktop) const;
    // The text it holds; nothing while it cannot be read yet. A terminal's text leaves out the
    // escape sequences of function and cursor keys, which the terminal sends for keys it is given.
    std::optional<QString> text();
    QString errors();

private:
    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_process;
    std::unique_ptr<TextClient> m_client;
    std::unique_ptr<AccessibleTextReader> m_reader;
};

#pragma once

#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "Platform/Fake/FakeProcessTable.h"
#include "Platform/Fake/FakeScreenCaptureSource.h"
#include "Platform/Fake/FakeTextRecognizer.h"
#include "Platform/FakeX11/FakeActiveWindowTracker.h"
#include "Services/ContextEngine/ContextEngine.h"
#include "Services/ContextEngine/ScreenReader.h"

// A context engine over fakes: nothing in front until a test shows a window; the screen is read
// (through the fake recogniser) only when asked for.
struct ContextEngineOnFakes
{
    enum class Screen
    {
        unread,
        read
    };

    explicit ContextEngineOnFakes(Screen screen = Screen::unread,
                                  std::chrono::milliseconds recognitionRest = ContextEngine::kRecognitionRest)
        : reader(capture, recognizer, screen == Screen::read),
          engine({windows, accessibility, processes, files, launcher, reader, QStringLiteral("/usr/bin/git"),
                  nullptr, recognitionRest})
    {}

    FakeActiveWindowTracker windows;
    FakeAccessibility accessibility;
    FakeProcessTable processes;
    FakeFileWatch files;
    FakeChildProcessLauncher launcher;
    FakeScreenCaptureSource capture;
    FakeTextRecognizer recognizer;
    ScreenReader reader;
    ContextEngine engine;
};

// Puts a window of process `pid` (its id the same number) in front on a fake tracker.
inline void showWindow(FakeActiveWindowTracker& windows, qint32 pid, const QString& wmClass,
                       const QString& title)
{
    ActiveWindowInfo window;
    window.windowId = quint64(pid);
    window.pid = pid;
    window.wmClassName = wmClass;
    window.title = title;
    windows.setActiveWindow(window);
}

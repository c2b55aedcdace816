#pragma once

#include "Core/Base/Generation.h"
#include "Platform/AccessibleEvent.h"
#include "Services/ContextEngine/ContextRecords.h"
#include "Services/ContextEngine/FileWatcher.h"
#include "Services/ContextEngine/GitProbe.h"
#include "Services/ContextEngine/ProcessScanner.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QThreadPool>
#include <QTimer>

#include <optional>

class Accessibility;
class ActiveWindowTracker;
class ScreenReader;
class WindowFrameSource;
struct ActiveWindowInfo;

// The voice layer's live view of what the user works in: which application and window have the
// focus (the window system's active window), what happens in them (accessibility events), which
// commands run in that application's terminal shells, which project files changed lately; and,
// on request, one full snapshot of the context (capture()).
//
// Lives on the main thread. Process-table reads, the screen reading and the accessibility reads run
// on other threads; their results come back to the main thread and are dropped when stop() came
// in between.
class ContextEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<ContextSnapshot> snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(QList<ContextEvent> events READ events NOTIFY eventsChanged)
    Q_PROPERTY(std::optional<FocusInfo> focus READ focus NOTIFY focusChanged)

public:
    static constexpr int kMaxEvents = 40;
    static constexpr int kMaxDetailCharacters = 80;
    static constexpr int kMaxRecentFiles = 30;
    static constexpr int kSameKindQuietMs = 500;
    static constexpr int kProcessPollMs = 1000;
    static constexpr std::chrono::milliseconds kEventReadLimit{200};
    static constexpr std::chrono::milliseconds kCaptureReadLimit{500};
    static constexpr qsizetype kMaxFocusedTextCharacters = 1500;
    // How long the screen's text recognition keeps its engine (tens of megabytes of language data)
    // after the last reading.
    static constexpr std::chrono::milliseconds kRecognitionRest{std::chrono::minutes(2)};

    struct Services
    {
        ActiveWindowTracker& windows;
        Accessibility& accessibility;
        ProcessTable& processes;
        FileWatch& files;
        ChildProcessLauncher& children;
        ScreenReader& screen;
        QString gitProgram = QStringLiteral("/usr/bin/git");
        // Where windows lie on the desktop; without it no window frame is known.
        const WindowFrameSource* frames = nullptr;
        std::chrono::milliseconds recognitionRest = kRecognitionRest;
    };

    explicit ContextEngine(Services services, QObject* parent = nullptr);
    ~ContextEngine() override;

    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // Takes one snapshot of the context, publishes it as `snapshot` and returns it. Never fails:
    // what cannot be read stays absent.
    QCoro::Task<ContextSnapshot> capture();

    std::optional<ContextSnapshot> snapshot() const { return m_snapshot; }
    QList<ContextEvent> events() const { return m_events; }
    std::optional<FocusInfo> focus() const { return m_focus; }
    QList<RecentFile> recentFiles() const { return m_recentFiles; }
    // Where the application's focused window lies on the desktop (top-left origin): the active
    // window when it belongs to the process; none otherwise or when the session cannot tell.
    std::optional<QRect> focusedWindowFrame(qint32 pid) const;

    // The kind word of an accessibility event, or nothing for an event the engine does not follow.
    static std::optional<QString> kindOf(const AccessibleEvent& event);

    // Entry points of the engine's sources, open for tests that drive them by hand.
    void push(const QString& app, const QString& kind, const QString& detail);
    void received(const QString& kind, const QString& role, const QString& title);
    void filesChanged(const QStringList& paths);

Q_SIGNALS:
    void snapshotChanged(const std::optional<ContextSnapshot>& snapshot);
    void eventsChanged(const QList<ContextEvent>& events);
    void focusChanged(const std::optional<FocusInfo>& focus);
    // A process rescan has been applied (tests and the inspector follow it).
    void processesRescanned();

private:
    struct Target
    {
        qint32 pid = 0;
        QString name;
        std::optional<QString> identity;
        std::optional<QString> windowTitle;
    };
    struct Scan
    {
        QList<ProcessInfoLite> processes;
        QStringList roots;
    };

    void activeWindowChanged();
    void observe(const ActiveWindowInfo& window);
    void objectEvent(const AccessibleEvent& event);
    QCoro::Task<> readEvent(QString kind, AccessibleRef source);
    QCoro::Task<> rescan(bool announce);
    void apply(const Scan& scan, bool announce);
    void watchAccessibilityEvents();
    static Target targetOf(const ActiveWindowInfo& window);
    static Scan scanProcesses(ProcessScanner scanner, qint32 pid);
    void setFocus(std::optional<FocusInfo> focus);

    Services m_services;
    // The process scans and the screen readings; waited for before the engine goes.
    QThreadPool m_workers;
    ProcessScanner m_scanner;
    GitProbe m_git;
    FileWatcher m_fileWatcher;
    QTimer m_processPoll;
    // Runs from each screen reading on; at its end the recognition lets go of its engine.
    QTimer m_recognitionRest;
    bool m_started = false;
    bool m_eventsWatched = false;
    Generation m_scanGeneration;
    Generation m_startGeneration;
    std::optional<Target> m_target;
    // This program's own window took the front since the target was observed: the target's next
    // window in front activates it again.
    bool m_targetLeft = false;
    qint32 m_observedPid = 0;
    QString m_observedName;
    QHash<qint32, ProcessInfoLite> m_knownProcesses;
    QList<qint32> m_knownOrder;
    std::optional<ContextSnapshot> m_snapshot;
    QList<ContextEvent> m_events;
    std::optional<FocusInfo> m_focus;
    QList<RecentFile> m_recentFiles;
};

/*
 * Builds one ContextSnapshot of the application in front: title, processes, project, git state,
 * focused text and recognised screen. It is a coroutine of the engine, so after each wait it
 * checks that the engine still exists and otherwise returns the record as far as it was filled.
 * Git is started before the accessibility reads and collected after them. Masking follows the last
 * read and precedes the assignment to m_snapshot, so the stored, emitted and returned records
 * carry the masked texts.
 */
#include "Services/ContextEngine/ContextEngine.h"

#include "Core/Base/GraphemeCount.h"
#include "Platform/Accessibility.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/FocusedObjectSearch.h"
#include "Services/ContextEngine/ScreenReader.h"
#include "Services/ContextEngine/SecretMasker.h"
#include "Services/ContextEngine/WorkerTask.h"

#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QPointer>

#include "Core/Base/LogCategory.h"

KESTRO_DECLARE_LOGGING_CATEGORY(lcContext)

namespace {

// Gives the status text for a failed screen read. The switch has no default, so a compiler can
// warn when Failure gains a value not handled here.
QString screenStatusText(const ScreenReader::Error& error)
{
    switch (error.failure) {
    case ScreenReader::Failure::NoPermission:
        return QStringLiteral("нет разрешения на запись экрана");
    case ScreenReader::Failure::NoWindow:
        return QStringLiteral("окно не найдено");
    case ScreenReader::Failure::Other:
        break;
    }
    return QStringLiteral("ошибка: ") + error.description;
}

// Turns empty text into nothing, so the record has one form for "no text" and later steps need
// only test the optional.
std::optional<QString> present(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

QCoro::Task<ContextSnapshot> ContextEngine::capture()
{
    // Becomes null if the engine is destroyed during a co_await; members may be touched after a
    // wait only once it has been tested.
    QPointer self(this);
    // 1-3: the application the engine follows, else the active window's.
    std::optional<Target> target = m_target;
    if (!target) {
        // With no followed application and this program's own window in front, the target stays
        // empty and pid below is 0.
        if (const auto window = m_services.windows.activeWindow(); window && !window->isOwnProcess) {
            target = targetOf(*window);
        }
    }
    const qint32 pid = target ? target->pid : 0;
    ContextSnapshot record;
    if (target) {
        record.appName = target->name;
        record.bundleID = target->identity;
    }
    // The window title comes from the window system: the title of the window the user sees.
    if (const auto window = m_services.windows.activeWindow(); window && window->pid == pid && pid != 0) {
        // The title is taken only if the front window belongs to the target. If the program's own
        // window is in front while another application is followed, the pids differ and the title
        // stays empty.
        record.windowTitle = present(window->title);
    }

    // 4: accessibility is "trusted" when the session's accessibility bus is on.
    record.axTrusted = co_await m_services.accessibility.isBusEnabled();
    if (!self) {
        co_return record;
    }
    // Started after the bus check, so that wait is not part of readTime.
    QElapsedTimer reads;
    reads.start();

    // 6-9: a silent rescan, then the processes, the recent files and the project.
    if (m_target) {
        // The worker gets its own copy of the scanner and the pid, so it does not touch the engine
        // from another thread.
        const ProcessScanner scanner = m_scanner;
        // A new ticket makes a rescan already under way stale; rescan() then drops its result.
        const auto ticket = m_scanGeneration.next();
        const Scan scan =
            co_await runOnWorker(m_workers, [scanner, pid] { return scanProcesses(scanner, pid); });
        if (!self) {
            co_return record;
        }
        // The target may have changed or a newer scan begun during the wait; applying this one
        // would then overwrite the known processes with outdated ones.
        if (m_scanGeneration.isCurrent(ticket) && m_target && m_target->pid == pid) {
            apply(scan, false);
        }
        // Filled from the engine's known processes and not from the scan, so the list is also
        // filled when the scan was not applied.
        for (const qint32 known : std::as_const(m_knownOrder)) {
            record.processes.append(m_knownProcesses.value(known));
        }
        // Orders by depth and then pid: depth 2 pid 40, depth 1 pid 900 and depth 2 pid 75 become
        // 900, 40, 75.
        std::stable_sort(record.processes.begin(), record.processes.end(),
                         [](const ProcessInfoLite& a, const ProcessInfoLite& b) {
                             return std::pair(a.depth, a.pid) < std::pair(b.depth, b.pid);
                         });
        // The first process in this order whose folder lies in a project decides the root, so the
        // one with the smallest depth wins.
        for (const ProcessInfoLite& process : std::as_const(record.processes)) {
            if (!process.cwd) {
                continue;
            }
            if (const auto root = FileWatcher::projectRoot(*process.cwd)) {
                record.projectRoot = root;
                break;
            }
        }
    }
    record.recentFiles = m_recentFiles;

    // 10: git runs beside the accessibility reads.
    std::optional<QCoro::Task<std::optional<GitState>>> git;
    // A QCoro task begins running when it is called, so git can work while the accessibility
    // request below is awaited.
    if (record.projectRoot) {
        git.emplace(m_git.state(*record.projectRoot));
    }

    // 11: the focused element, its role, its selection and its text, and the document shown, on the
    // accessibility layer's thread. A password field's text is never read.
    if (record.axTrusted) {
        auto reply = co_await m_services.accessibility.request<FocusedObjectSearch::Content>(
            kCaptureReadLimit,
            [pid](AccessibleTree& tree) { return FocusedObjectSearch(tree).focusedContent(pid); });
        if (!self) {
            co_return record;
        }
        if (reply) {
            const AccessibleSelection& selection = reply->selection;
            // These two statuses leave the role unset. Any other gives the role, but the selected
            // text needs status Text and a field that is not a password field.
            if (selection.status != AccessibleSelection::Status::Unavailable &&
                selection.status != AccessibleSelection::Status::NoFocus) {
                record.focusedRole = present(selection.object.role);
                if (selection.status == AccessibleSelection::Status::Text &&
                    !FocusedObjectSearch::isPasswordField(selection.object)) {
                    record.selectedText = present(selection.text);
                }
            }
            if (reply->text) {
                // The end of the text is kept when it is too long, not its beginning.
                record.focusedText =
                    present(ContextText::lastCharacters(*reply->text, kMaxFocusedTextCharacters));
            }
            record.document = reply->document;
        }
    }
    // 12: the read time covers the rescan, the project and the accessibility reads.
    record.readTime = double(reads.nsecsElapsed()) / 1e9;

    // 13: git's answer.
    if (git) {
        // Any waiting for git happens here, after readTime was taken, so a slow repository does
        // not lengthen it.
        record.git = co_await std::move(*git);
        if (!self) {
            co_return record;
        }
    }

    // 14-16: the screen, read and recognised on a worker thread.
    QElapsedTimer screen;
    screen.start();
    // The worker holds only the reader's address, not the engine; ~ContextEngine waits for the
    // pool, so the engine does not finish its destruction while this runs.
    ScreenReader* reader = &m_services.screen;
    const std::optional<QString> title = record.windowTitle;
    const auto lines =
        co_await runOnWorker(m_workers, [reader, pid, title] { return reader->readWindow(pid, title); });
    if (!self) {
        co_return record;
    }
    // Starting a running single-shot timer restarts it, so each capture that gets this far puts
    // off the release of the recognition by a full interval.
    m_recognitionRest.start();
    if (lines) {
        record.screenLines = *lines;
    } else {
        record.screenStatus = screenStatusText(lines.error());
    }
    record.screenTime = double(screen.nsecsElapsed()) / 1e9;

    // 17: secrets masked in every text read from the window.
    if (record.screenLines) {
        for (QString& line : *record.screenLines) {
            line = SecretMasker::mask(line);
        }
    }
    // The loop goes over pointers, so the masked text replaces the one in the record and not a
    // copy.
    for (std::optional<QString>* text :
         {&record.selectedText, &record.focusedText, &record.windowTitle, &record.document}) {
        if (*text) {
            **text = SecretMasker::mask(**text);
        }
    }

    // 18-19: publish and log (texts only by length).
    m_snapshot = record;
    Q_EMIT snapshotChanged(m_snapshot);
    // In this line git -1 means no git state was obtained, while 0 means a state with no changed
    // files.
    qCInfo(lcContext).noquote() << QStringLiteral("экран: %1 строк за %2 с; процессов %3; git %4")
                                       .arg(record.screenLines ? record.screenLines->size() : 0)
                                       .arg(record.screenTime, 0, 'f', 2)
                                       .arg(record.processes.size())
                                       .arg(record.git ? record.git->changed.size() : -1);
    qCInfo(lcContext).noquote()
        << QStringLiteral("контекст: %1 · окно %2 симв. · выделено %3 симв. · текст %4 симв. · %5 с")
               .arg(record.appName.value_or(QStringLiteral("?")))
               .arg(record.windowTitle ? graphemeCount(*record.windowTitle) : 0)
               .arg(record.selectedText ? graphemeCount(*record.selectedText) : 0)
               .arg(record.focusedText ? graphemeCount(*record.focusedText) : 0)
               .arg(record.readTime, 0, 'f', 3);
    co_return record;
}

#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class AppURLRouter;
class InstanceChannel;
class UserDefaults;

// The process as a whole: one running instance per user, the application's URL events, the
// launch set-up and the action that opens the main window.
//
// A second process finds the instance channel taken: it forwards every URL of the application's
// scheme it was started with (one message per URL) to the first instance and quits; started
// without URLs it asks the first instance to bring its window forward and quits, so that two
// instances never both answer the push-to-talk key. When the first instance cannot be reached (it
// runs on another session bus, or on none) the second says so on the terminal and fails. The first instance
// routes its own URL events and the forwarded URLs, checking the forwarded ones again because they come from
// another process. Logs never show a URL's query: the sign-in redirect carries a one-time code there.
//
// The composition root creates one delegate; shared() returns it. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    AppDelegate(InstanceChannel& channel, AppURLRouter& router, UserDefaults& defaults, QString scheme,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate* shared();

    // Decides whether another instance runs; a first instance starts listening.
    void willFinishLaunching();
    bool isDuplicate() const { return m_isDuplicate; }

    // The URLs the process was asked to open, as they were written (a URL's host keeps its case
    // there). Returns false when this process must quit now (a second instance that has handed its
    // work over, or could not: exitCode() says which).
    bool open(const QStringList& urls);
    int exitCode() const { return m_exitCode; }

    // A later process's work: its URLs of `scheme` (or, with none, the request to come forward)
    // handed to the first instance as they were written. 0 when all arrived; otherwise 1, with the
    // channel's sentence on where the first instance is written to standard error.
    static int handOver(InstanceChannel& channel, const QStringList& urls, const QString& scheme);

    // Light appearance and the taskbar preference; after the main window exists.
    void didFinishLaunching();

    // Asks whoever shows the main window (the root scenes, once content appeared) to bring it
    // forward.
    void openMainWindow();

    // "scheme://host/path" with the query and fragment left out.
    static QString redacted(const QUrl& url);

Q_SIGNALS:
    void mainWindowRequested();

private:
    void receiveForwarded(const QString& text);
    void scheduleChromeRefresh();
    static bool isOwnScheme(const QUrl& url, const QString& scheme);

    InstanceChannel& m_channel;
    AppURLRouter& m_router;
    UserDefaults& m_defaults;
    QString m_scheme;
    bool m_isDuplicate = false;
    int m_exitCode = 0;
};

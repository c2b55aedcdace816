#pragma once

#include <QPointer>
#include <QWidget>

class MeetingRecordingView;
class SecretaryStore;

// The window of a running meeting recording ("kestro.meeting-recording"). Its view is made on its
// first show, never at the start, and the window is then only shown and hidden for the rest of
// the process. It shows whichever store last asked
// for it: a store made after a sign-in takes the window over from the one before. Closing the
// window only hides it and tells the store; the recording goes on. A new interface language builds
// the view again over the same store, on the same tab.
class MeetingRecordingWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kObjectName = "kestro.meeting-recording";
    static constexpr QSize kContentSize{640, 800};
    static constexpr QSize kMinimumSize{520, 560};

    explicit MeetingRecordingWindow(QWidget* parent = nullptr);

    // Shows the window for `store` or hides it; the store's flag drives every call.
    void update(bool open, SecretaryStore* store);
    // Follows the store's flag from now on.
    void follow(SecretaryStore* store);
    // The view, made on the first call.
    MeetingRecordingView& view();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildView();

    MeetingRecordingView* m_view = nullptr;
    bool m_placed = false;
};

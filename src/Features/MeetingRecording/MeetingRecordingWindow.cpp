/*
 * Keeps one top-level window in step with the open flag of whichever store last asked for it. A
 * flag change arrives through follow() and ends in update(), which binds the lazily made view to
 * that store and shows the window, or hides it. Closing runs the other way: closeEvent() refuses
 * the close and clears the flag in the store, leaving the hiding to update(). A language change
 * swaps in a new view over the same store.
 */
#include "Features/MeetingRecording/MeetingRecordingWindow.h"

#include "Core/Base/LogCategory.h"
#include "Features/MeetingRecording/MeetingRecordingView.h"
#include "Services/MeetingStore/SecretaryStore.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcRecordingWindow, "RecordingWindow")

MeetingRecordingWindow::MeetingRecordingWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(tr("Запись встречи"));
    setMinimumSize(kMinimumSize);
    resize(kContentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

MeetingRecordingView& MeetingRecordingWindow::view()
{
    if (!m_view) {
        m_view = new MeetingRecordingView;
        layout()->addWidget(m_view);
    }
    return *m_view;
}

void MeetingRecordingWindow::follow(SecretaryStore* store)
{
    // Connections to earlier stores are not dropped here, so several stores can call update();
    // passing `this` as context ends them with the window.
    connect(&store->recording(), &MeetingRecordingControl::isRecordingWindowOpenChanged, this,
            [this, store](bool open) { update(open, store); });
}

void MeetingRecordingWindow::update(bool open, SecretaryStore* store)
{
    qCInfo(lcRecordingWindow) << "update open=" << open << "shown before=" << m_placed;
    // If store B has taken the window over from store A, a late false from A fails the comparison
    // below and leaves B's window up.
    if (!open) {
        // Only the store the window shows may hide it.
        if (store == (m_view ? m_view->store() : nullptr)) {
            hide();
        }
        return;
    }
    // view() makes the view if needed, which is why m_view can be used directly on the next line.
    if (store != view().store()) {
        m_view->bind(store);
    }
    // Centred on the first show only, so a window the user has moved reopens where it was left. On
    // a 1920x1080 area at the origin, 640x800 lands at (640, 140).
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
    show();
    raise();
    activateWindow();
}

void MeetingRecordingWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) {
        return;
    }
    setWindowTitle(tr("Запись встречи"));
    if (m_view) {
        rebuildView();
    }
}

// The view reads the title, the notes and the transcript from its store when it is bound.
void MeetingRecordingWindow::rebuildView()
{
    auto* view = new MeetingRecordingView;
    view->bind(m_view->store());
    view->selectTab(m_view->tab());
    // replaceWidget() hands back the old layout item, which the caller must delete; the old view
    // itself survives this and is disposed of below.
    delete layout()->replaceWidget(m_view, view);
    view->show();
    m_view->hide();
    m_view->deleteLater();
    m_view = view;
}

void MeetingRecordingWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (SecretaryStore* store = m_view ? m_view->store() : nullptr) {
        store->setRecordingWindowOpen(false);
        return;
    }
    // Reached when there is no view or its store is gone, so no flag is left to do the hiding.
    hide();
}

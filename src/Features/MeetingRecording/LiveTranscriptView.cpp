/*
 * Turns successive snapshots of the bubble list into row widgets. setBubbles() matches bubbles to
 * rows by position, comparing with the snapshot kept from the last call, then switches between
 * hint and dots and scrolls down.
 */
#include "Features/MeetingRecording/LiveTranscriptView.h"

#include "Features/MeetingRecording/LiveBubbleRow.h"
#include "Features/MeetingRecording/RecordingWindowColors.h"
#include "Features/MeetingRecording/TypingDots.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTranscriptInset = 60;

} // namespace

LiveTranscriptView::LiveTranscriptView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kTranscriptInset, 20, kTranscriptInset, 20);
    m_column->setSpacing(0);

    m_listening = new DSLabel(tr("Слушаем… первые реплики появятся через пару секунд"));
    m_listening->setExplicitFont(KSFont::ksSystem(13));
    m_listening->setColor(DSColors::dsTertiary());
    m_listening->setWrapping(true);
    m_listening->setContentsMargins(0, 40, 0, 40);
    m_column->addWidget(m_listening, 0, Qt::AlignHCenter);

    m_dots = new TypingDots;
    m_dots->hide();
    m_column->addSpacing(14);
    m_column->addWidget(m_dots);

    auto* note = new DSLabel(tr("Спикеры появятся после обработки"));
    note->setExplicitFont(KSFont::ksSystem(11.5));
    note->setColor(DSColors::dsTertiary());
    note->setContentsMargins(0, 14, 0, 0);
    m_column->addWidget(note);
    m_column->addStretch(1);
    setWidget(content);
}

void LiveTranscriptView::setBubbles(const QList<LiveBubble>& bubbles)
{
    // A shorter list cannot continue the one shown, so all rows are rebuilt. Rows and snapshot are
    // cleared together because the loop below reads both at the same index.
    if (bubbles.size() < m_rows.size()) {
        qDeleteAll(m_rows);
        m_rows.clear();
        m_bubbles.clear();
    }
    for (qsizetype index = 0; index < bubbles.size(); ++index) {
        const LiveBubble& bubble = bubbles.at(index);
        if (index < m_rows.size()) {
            if (!(m_bubbles.at(index) == bubble)) {
                m_rows.at(index)->setText(bubble.text);
            }
            continue;
        }
        auto* row = new LiveBubbleRow(bubble.isMe, bubble.text);
        // Rows go between the listening hint (index 0) and the dots.
        m_column->insertWidget(1 + int(index), row);
        m_rows.append(row);
    }
    m_bubbles = bubbles;
    m_listening->setVisible(bubbles.isEmpty());
    m_dots->setVisible(!bubbles.isEmpty());
    scrollToBottom();
}

bool LiveTranscriptView::showsListeningHint() const
{
    // Asks for the explicit hide, so the answer does not depend on the view being on screen.
    return !m_listening->isHidden();
}

bool LiveTranscriptView::showsTypingDots() const
{
    return !m_dots->isHidden();
}

void LiveTranscriptView::scrollToBottom()
{
    // New rows count in the scroll bar's maximum only after the layout has run, so the jump waits
    // for the event loop. With this as context it is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
}

/*
 * Shows a growing list of lines as rows in one scrolled column. The column's order is fixed: the
 * listening hint, the rows, the typing dots, then a stretch that keeps them at the top. setLines
 * receives the whole list each time, adds just the rows still lacking, and decides from the list
 * and the complete flag whether hint or dots show.
 */
#include "Features/MeetingRecording/ScriptedTranscriptView.h"

#include "Features/MeetingRecording/LiveLineRow.h"
#include "Features/MeetingRecording/TypingDots.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kScriptInset = 60;
// Under the text column of the rows: the 40-point clock and the 14-point gap.
constexpr int kDotsIndent = 54;

} // namespace

ScriptedTranscriptView::ScriptedTranscriptView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(kScriptInset, 20, kScriptInset, 20);
    m_column->setSpacing(0);
    m_listening = new DSLabel(tr("Слушаем… первые реплики появятся через пару секунд"));
    m_listening->setExplicitFont(KSFont::ksSystem(13));
    m_listening->setColor(DSColors::dsTertiary());
    m_listening->setContentsMargins(0, 40, 0, 40);
    m_column->addWidget(m_listening, 0, Qt::AlignHCenter);
    m_dots = new QWidget;
    auto* dotsRow = new QHBoxLayout(m_dots);
    dotsRow->setContentsMargins(kDotsIndent, 14, 0, 0);
    dotsRow->addWidget(new TypingDots);
    dotsRow->addStretch(1);
    m_dots->hide();
    m_column->addWidget(m_dots);
    m_column->addStretch(1);
    setWidget(content);
}

void ScriptedTranscriptView::setLines(const QList<LiveTranscriptLine>& lines, bool complete)
{
    // A shorter list means a new start: with 5 rows and 2 lines, all five go and the loop below
    // builds two. Otherwise rows already built stay as they are, even if their line has changed.
    if (lines.size() < m_rows.size()) {
        qDeleteAll(m_rows);
        m_rows.clear();
    }
    const bool grew = lines.size() > m_rows.size();
    for (qsizetype index = m_rows.size(); index < lines.size(); ++index) {
        auto* row = new LiveLineRow(lines.at(index));
        m_column->insertWidget(1 + int(index), row);
        m_rows.append(row);
    }
    m_listening->setVisible(lines.isEmpty());
    m_dots->setVisible(!lines.isEmpty() && !complete);
    if (grew) {
        // The scroll bar's maximum grows only once the new row is laid out, hence the wait for the
        // event loop.
        QTimer::singleShot(0, this,
                           [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
    }
}

bool ScriptedTranscriptView::showsTypingDots() const
{
    return !m_dots->isHidden();
}

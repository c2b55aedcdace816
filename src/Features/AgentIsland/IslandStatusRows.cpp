/*
 * Fills the two rows of the closed island, each from a single setter that replaces all it shows.
 * One row turns a phase into the colour, cut side, caret and width limit of one line of text. The
 * other holds a confirmation row and a notice row, shows at most one of them and passes their
 * button callbacks on as its own signals.
 */
#include "Features/AgentIsland/IslandStatusRows.h"

#include "Features/AgentIsland/IslandIndicators.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/IslandWidgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

bool speaks(IslandPhase phase)
{
    return phase == IslandPhase::listening || phase == IslandPhase::speaking;
}

bool busy(IslandPhase phase)
{
    return phase == IslandPhase::sending || phase == IslandPhase::waiting || phase == IslandPhase::thinking;
}

} // namespace

IslandActivityRow::IslandActivityRow(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 0, 18, 10);
    layout->setSpacing(2);
    layout->addStretch();
    m_text = new IslandText(13, QFont::Normal, Qt::white, this);
    layout->addWidget(m_text);
    m_caret = new Caret({}, this);
    layout->addWidget(m_caret);
    layout->addStretch();
}

void IslandActivityRow::setActivity(const QString& text, IslandPhase phase)
{
    m_text->setText(text);
    m_text->setColor(busy(phase) ? IslandStyle::dim() : QColor(Qt::white));
    m_text->setElideMode(phase == IslandPhase::listening ? Qt::ElideLeft : Qt::ElideRight);
    m_caret->setVisible(speaks(phase));
    // The 36 is the two side margins of 18, the 2 the layout's spacing before the caret. Without a
    // caret the text may take 404; with one it gives up the caret's width and 2 more.
    m_text->setMaximumWidth(440 - 36 - (speaks(phase) ? m_caret->width() + 2 : 0));
}

IslandNoticeSlot::IslandNoticeSlot(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(0);
    m_confirmRow = new ConfirmRow([this] { emit cancelConfirm(); }, this);
    m_noticeRow = new NoticeRow([this] { emit goToNotice(); }, [this] { emit dismissNotice(); }, this);
    layout->addWidget(m_confirmRow);
    layout->addWidget(m_noticeRow);
}

void IslandNoticeSlot::setState(const std::optional<AssistantConfirm>& confirm,
                                const std::optional<AgentNotice>& notice)
{
    m_confirmRow->setVisible(bool(confirm));
    // With both present only the confirmation shows, though the hidden notice row still gets its
    // text below.
    m_noticeRow->setVisible(!confirm && notice);
    if (confirm)
        m_confirmRow->setConfirm(*confirm);
    if (notice)
        m_noticeRow->setNotice(*notice);
}

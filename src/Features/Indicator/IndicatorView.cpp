/*
 * Swaps a single content widget to follow the overlay state: nothing, a result panel or the
 * capsule row. State changes reach stateChanged, which goes directly or through showResult or
 * showCapsule to replaceContent, the one place where content and branch are exchanged. m_shows
 * marks each new show, so callbacks handed to an earlier result panel do nothing once another show
 * begins. Size queries go to the current content, so the view measures as what it displays.
 */
#include "Features/Indicator/IndicatorView.h"

#include "Features/Indicator/CapsuleRow.h"
#include "Features/Indicator/OverlayTextScale.h"
#include "Features/Indicator/ResultOverlayView.h"
#include "Models/Indicator/RecordingOverlayModel.h"
#include "Shared/Styles/DSEnter.h"

#include <QVBoxLayout>

namespace {

// How long a newly chosen branch takes to come in.
constexpr double kBranchEntrance = 0.35;

} // namespace

IndicatorView::IndicatorView(RecordingOverlayModel& model, QWidget* parent)
    : IndicatorView(model, new OverlayTextScale(OverlayTextScale::kDefault), parent)
{}

IndicatorView::IndicatorView(RecordingOverlayModel& model, UserDefaults& defaults, QWidget* parent)
    : IndicatorView(model, new OverlayTextScale(defaults), parent)
{}

IndicatorView::IndicatorView(RecordingOverlayModel& model, OverlayTextScale* textScale, QWidget* parent)
    : QWidget(parent), m_model(&model), m_textScale(textScale)
{
    // The public constructors create the scale without a parent; from here on the view owns it and
    // deletes it.
    m_textScale->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&model, &RecordingOverlayModel::stateChanged, this, &IndicatorView::stateChanged);
    // The signal reports only later changes, so the state the model already has is shown by hand.
    stateChanged(model.state());
}

ResultOverlayView* IndicatorView::resultPanel() const
{
    return m_branch == Branch::Result ? qobject_cast<ResultOverlayView*>(m_content.data()) : nullptr;
}

CapsuleRow* IndicatorView::capsuleRow() const
{
    return m_branch == Branch::Capsule ? qobject_cast<CapsuleRow*>(m_content.data()) : nullptr;
}

void IndicatorView::setWindowLooks(WindowLooksFactory windowLooks)
{
    m_windowLooks = std::move(windowLooks);
    if (CapsuleRow* row = capsuleRow()) {
        // The factory is kept for rows built later; an empty one hands the present row null at
        // once.
        row->setWindowLooks(m_windowLooks ? m_windowLooks() : nullptr);
    }
}

void IndicatorView::setRingsShown(bool shown)
{
    m_rings = shown;
    if (CapsuleRow* row = capsuleRow()) {
        row->setRingsShown(shown);
    }
}

std::optional<QRegion> IndicatorView::outlineIn(const QRegion& area)
{
    CapsuleRow* row = capsuleRow();
    if (!row || !row->isVisible()) {
        return std::nullopt;
    }
    // Replaced content remains a child until its deferred deletion, so the row is checked to be
    // the only visible child before its outline speaks for the whole view.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != row && child->isVisible()) {
            return std::nullopt;
        }
    }
    // The row works in its own coordinates: with the row at (10, 5), the view's point (30, 20) is
    // asked about as (20, 15), and the answer is shifted back.
    const std::optional<QRegion> outline = row->outlineIn(area.translated(-row->pos()));
    if (!outline) {
        return std::nullopt;
    }
    return outline->translated(row->pos()) & area;
}

void IndicatorView::stateChanged(const OverlayState& state)
{
    switch (state.kind()) {
    case OverlayState::Kind::Hidden:
        m_shows.next();
        replaceContent(nullptr, Branch::Nothing);
        return;
    case OverlayState::Kind::Result:
        showResult(state.text());
        return;
    default:
        showCapsule();
        return;
    }
}

void IndicatorView::showResult(const QString& text)
{
    // Every assignment of a result is a new show: the panel and its countdown start afresh, and the
    // actions of the panel it replaces stop acting.
    const Generation::Ticket show = m_shows.next();
    // The callbacks can outlive the view, so they hold it weakly and act only while their own
    // ticket is the current one.
    QPointer<IndicatorView> self(this);
    const auto ifCurrent = [self, show](void (RecordingOverlayModel::*ask)()) {
        return [self, show, ask] {
            if (self && self->m_shows.isCurrent(show) && self->m_model) {
                (self->m_model->*ask)();
            }
        };
    };

    ResultOverlayView::Options options;
    options.text = text;
    options.onCopy = ifCurrent(&RecordingOverlayModel::copyResult);
    options.onClose = ifCurrent(&RecordingOverlayModel::closeResult);
    options.onOpen = m_model->onOpenResult;
    options.openTitle = m_model->openResultTitle;
    options.icon = m_model->resultIcon;
    options.disableAutoClose = m_model->disableAutoClose;
    replaceContent(new ResultOverlayView(std::move(options), *m_textScale), Branch::Result);
}

void IndicatorView::showCapsule()
{
    // Moving between capsule states, such as Listening to Transcribing, keeps the same row; only
    // coming from another branch builds one.
    if (m_branch == Branch::Capsule) {
        return;
    }
    // Ends the ticket of a result panel being left, so its copy and close callbacks no longer
    // reach the model.
    m_shows.next();
    auto* row = new CapsuleRow(*m_model);
    row->setRingsShown(m_rings);
    if (m_windowLooks) {
        row->setWindowLooks(m_windowLooks());
    }
    replaceContent(row, Branch::Capsule);
}

void IndicatorView::replaceContent(QWidget* content, Branch branch)
{
    const Branch previous = m_branch;
    if (m_content) {
        // The old content may be the one whose button brought us here: it goes once that call is over.
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    m_branch = branch;
    if (content) {
        layout()->addWidget(content);
        // A result that follows a result is swapped in without the entrance.
        if (previous != branch) {
            DSEnter::apply(content, DSEntrance::fade, kBranchEntrance);
        }
    }
    updateGeometry();
}

bool IndicatorView::hasHeightForWidth() const
{
    return m_content && m_content->hasHeightForWidth();
}

int IndicatorView::heightForWidth(int width) const
{
    return m_content ? m_content->heightForWidth(width) : 0;
}

QSize IndicatorView::sizeHint() const
{
    return m_content ? m_content->sizeHint() : QSize(0, 0);
}

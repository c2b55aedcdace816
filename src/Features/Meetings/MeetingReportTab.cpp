/*
 * Builds the whole tab once, in the constructor, from one meeting and the state derived from it;
 * no method refreshes it, so a changed meeting needs a new tab. The constructor picks the empty
 * state or the report, and the report path stacks its blocks into one column from top to bottom.
 * Most blocks go through section, which titles them, records the title and starts their entrance.
 * Clicks leave through the three callbacks, which are called without a check, so the owner has to
 * set them all.
 */
#include "Features/Meetings/MeetingReportTab.h"

#include "Features/Meetings/WarningDot.h"

#include "Features/Meetings/MeetingFigureFont.h"
#include "Features/Meetings/SelectableText.h"
#include "Features/Meetings/TaskRow.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A 5 by 14 widget whose dot spans y 6 to 11. Since bulletRow aligns markers to the top, the dot
// sits beside the first line of a text that wraps, not at the middle of the block.
class ReportBulletDot : public QWidget
{
public:
    explicit ReportBulletDot(QWidget* parent) : QWidget(parent) { setFixedSize(5, 14); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DSColors::dsInk());
        painter.drawEllipse(QRectF(0, 6, 5, 5));
    }
};

// lineFactor is a share of the font size: size 14 with 0.35 passes 4.9 to SelectableText, and a
// factor of 0 passes 0. Changing a size therefore scales the spacing with it.
QLabel* reportText(const QString& text, double size, double lineFactor, const QColor& color, QWidget* parent,
                   QFont::Weight weight = QFont::Normal)
{
    return SelectableText::make(text, KSFont::ksSystem(size, weight), color, size * lineFactor, parent);
}

// The returned layout has no parent yet, so the caller must add it to a column. The text takes all
// the spare width, and a widget appended afterwards, such as a time button, lands at the right
// edge.
QHBoxLayout* bulletRow(QWidget* marker, QWidget* text)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(marker, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return row;
}

} // namespace

MeetingReportTab::MeetingReportTab(const Meeting& meeting, Actions actions, bool animate, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_animate(animate),
      m_state(ReportTabState::of(meeting)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // This check is what allows buildReport to dereference the report without testing it again.
    if (meeting.report) {
        buildReport(meeting);
    } else {
        buildEmptyState(meeting);
    }
}

// Without animation the widget is left untouched and shows in its final place at once. Callers
// pass delays that grow down the page, from 0.12 for the keywords to 0.38 for the key points, so a
// new block needs a delay that fits between its neighbours.
void MeetingReportTab::enter(QWidget* widget, double duration, double delay)
{
    if (m_animate) {
        DSEnter::apply(widget, DSEntrance::rise, duration, delay);
    }
}

// Everything that varies here comes from m_state, which is why the meeting parameter has no name.
void MeetingReportTab::buildEmptyState(const Meeting&)
{
    m_layout->setContentsMargins(0, 48, 0, 48);
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new DSLabel(tr("Протокол ещё не создан"), box);
    title->setExplicitFont(KSFont::ksSystem(16, QFont::DemiBold));
    title->setColor(DSColors::dsInk());
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* lead =
        new DSLabel(tr("Соберём обзор, решения, задачи и вопросы без ответа по расшифровке встречи."), box);
    lead->setExplicitFont(KSFont::ksSystem(13));
    lead->setExtraLineSpacing(3.9);
    lead->setColor(DSColors::dsSecondary());
    lead->setWrapping(true, 360);
    lead->setMaximumWidth(360);
    column->addWidget(lead, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    // A running generation replaces the button altogether, so a second request can't be started
    // from this screen.
    if (m_state.action == ReportTabState::Action::generating) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        row->addWidget(new ActivitySpinner(14, box));
        row->addWidget(
            new DSLabel(tr("Собираем протокол…"), DSTextStyle::control, DSColors::dsSecondary(), box));
        row->addStretch(1);
        column->addLayout(row);
    } else {
        auto* create =
            new DSButton(tr("Создать протокол"), DSPrimaryButtonStyle{DSButtonSize::compact}, {}, box);
        // The object name lets the button be looked up with findChild, so renaming it breaks such
        // lookups.
        create->setObjectName(QStringLiteral("createReport"));
        create->setEnabled(m_state.buttonEnabled);
        // Opacity is set by hand next to the enabled flag; the two must follow the same condition,
        // or the button would look available while ignoring clicks.
        create->setOpacity(m_state.buttonEnabled ? 1.0 : 0.4);
        connect(create, &QAbstractButton::clicked, this, [this] { m_actions.generateReport(); });
        column->addWidget(create, 0, Qt::AlignHCenter);
        // The transcription row explains the wait below the button, and it can appear only when no
        // report is being generated.
        if (m_state.transcribingRow) {
            column->addSpacing(4);
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addStretch(1);
            row->addWidget(new ActivitySpinner(14, box));
            row->addWidget(new DSLabel(tr("Расшифровываем встречу — после этого можно создать протокол"),
                                       DSTextStyle::hint, DSColors::dsSecondary(), box));
            row->addStretch(1);
            column->addLayout(row);
        }
    }
    enter(box, 0.4, 0.14);
    m_layout->addWidget(box);
}

// Requires meeting.report to hold a value. The order of the blocks below is both the order on
// screen and the order of sectionTitles.
void MeetingReportTab::buildReport(const Meeting& meeting)
{
    m_layout->setContentsMargins(0, 24, 0, 0);
    m_layout->setSpacing(26);
    const MeetingReport& report = *meeting.report;
    // The action holds a single value, so the banner at the top and the rebuild button at the
    // bottom never appear together.
    if (m_state.action == ReportTabState::Action::banner) {
        m_layout->addWidget(rebuildBanner(meeting));
    }
    // The two heads are alternatives: a detailed report shows keywords, summary and protocol, any
    // other shows the overview and decisions. Tasks and open questions follow in both cases.
    if (report.isDetailed()) {
        buildDetailedHead(report);
    } else {
        buildLegacyHead(report);
    }
    // An empty list leaves out the whole section, title included, so no heading stands over
    // nothing.
    if (!report.tasks.isEmpty()) {
        auto* surface = new DSSurfaceFrame(DSElevation::row, DSRadius::card, DSColors::dsSurface());
        auto* list = new QVBoxLayout(surface);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        for (const MeetingTask& task : report.tasks) {
            // The handler runs long after this loop, so it captures its own copy of the id and not
            // a reference to the task.
            const QString id = task.id;
            list->addWidget(new TaskRow(
                task, meeting.person(task.assignee), [this, id] { m_actions.toggleTask(id); }, surface));
        }
        m_layout->addWidget(section(tr("Задачи"), 0.26, surface));
    }
    if (!report.openQuestions.isEmpty()) {
        m_layout->addWidget(section(tr("Осталось без ответа"), 0.32, bulletList(report.openQuestions, true)));
    }
    // Key points belong to the layout without details; a detailed report leaves them out even when
    // it has some.
    if (!report.isDetailed() && !report.keyPoints.isEmpty()) {
        m_layout->addWidget(section(tr("Ключевые пункты"), 0.38, bulletList(report.keyPoints, false)));
    }
    if (m_state.action == ReportTabState::Action::rebuildButton) {
        auto* rebuild =
            new DSButton(tr("Пересобрать протокол"), DSTextButtonStyle{DSColors::dsSecondary()}, {}, this);
        rebuild->setObjectName(QStringLiteral("rebuildReport"));
        rebuild->setEnabled(m_state.buttonEnabled);
        rebuild->setOpacity(m_state.buttonEnabled ? 1.0 : 0.4);
        connect(rebuild, &QAbstractButton::clicked, this, [this] { m_actions.generateReport(); });
        m_layout->addWidget(rebuild, 0, Qt::AlignLeft);
    }
}

void MeetingReportTab::buildDetailedHead(const MeetingReport& report)
{
    // The keyword line is added straight to the page layout, not through section, so it has no
    // entry in sectionTitles and has to call enter itself.
    if (!report.keywords.isEmpty()) {
        auto* line = new QLabel(this);
        line->setTextFormat(Qt::RichText);
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setFont(KSFont::ksSystem(13));
        // The label renders rich text, so the words are escaped first: a keyword "a<b" becomes
        // "a&lt;b" and shows as typed. All four values go into one arg call, which fills the
        // places in a single pass; with chained calls a keyword containing "%1" would be taken for
        // a place to fill.
        line->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                          .arg(DSColors::dsSecondary().name(), tr("Ключевые слова: ").toHtmlEscaped(),
                               DSColors::dsText().name(),
                               report.keywords.join(QStringLiteral(", ")).toHtmlEscaped()));
        enter(line, 0.4, 0.12);
        m_layout->addWidget(line);
    }
    if (!report.summaryPoints.isEmpty()) {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(9);
        for (const MeetingSummaryPoint& point : report.summaryPoints) {
            // The time button is created without a parent. It gets one when addLayout attaches the
            // finished row to the column, whose widget then owns everything in the row.
            QHBoxLayout* row = bulletRow(new ReportBulletDot(list),
                                         reportText(point.text, 14, 0.35, DSColors::dsText(), list));
            // Points without a start time get no button, and their text runs the full width.
            if (point.start) {
                row->addWidget(timeButton(*point.start), 0, Qt::AlignTop);
            }
            column->addLayout(row);
        }
        m_layout->addWidget(section(tr("Краткое содержание"), 0.14, list));
    }
    if (!report.protocolItems.isEmpty()) {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(18);
        for (const MeetingProtocolItem& item : report.protocolItems) {
            column->addWidget(protocolItem(item));
        }
        m_layout->addWidget(section(tr("Протокол"), 0.2, list));
    }
}

// Returns a box without a parent; adding it to the caller's column makes the list its owner. The
// title row has the same shape as a summary row, with the time button only when the item has a
// start.
QWidget* MeetingReportTab::protocolItem(const MeetingProtocolItem& item)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->setSpacing(10);
    title->addWidget(reportText(item.title, 15, 0, DSColors::dsInk(), box, QFont::DemiBold), 1);
    if (item.start) {
        title->addWidget(timeButton(*item.start), 0, Qt::AlignTop);
    }
    column->addLayout(title);
    // Each label and value pair becomes one rich text label, so the value continues on the label's
    // line and wraps under it. Both parts are escaped, because they would otherwise be read as
    // markup.
    for (const auto& [label, value] : MeetingFormat::protocolFields(item)) {
        auto* field = new QLabel(box);
        field->setTextFormat(Qt::RichText);
        field->setWordWrap(true);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        field->setFont(KSFont::ksSystem(13.5));
        // The value keeps its spaces and line breaks and still wraps at the column's width.
        field->setText(QStringLiteral("<span style=\"color:%1;font-weight:600\">%2</span>"
                                      "<span style=\"color:%3;white-space:pre-wrap\">: %4</span>")
                           .arg(DSColors::dsSecondary().name(), label.toHtmlEscaped(),
                                DSColors::dsText().name(), value.toHtmlEscaped()));
        column->addWidget(field);
    }
    return box;
}

void MeetingReportTab::buildLegacyHead(const MeetingReport& report)
{
    // The overview is created without a parent because section hands it to its own box. Unlike the
    // lists, this section is added even when its text is empty.
    auto* overview = reportText(report.overview, 14.5, 0.45, DSColors::dsText(), nullptr);
    m_layout->addWidget(section(tr("Обзор"), 0.14, overview));
    if (!report.decisions.isEmpty()) {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        for (const QString& decision : report.decisions) {
            column->addLayout(bulletRow(new ReportBulletDot(list),
                                        reportText(decision, 14, 0.35, DSColors::dsText(), list)));
        }
        m_layout->addWidget(section(tr("Решения"), 0.2, list));
    }
}

// Has two forms: while a report is being generated it shows a progress text with a spinner,
// otherwise an offer to rebuild with a button. It reads the meeting's own flags for this, not
// m_state.
QWidget* MeetingReportTab::rebuildBanner(const Meeting& meeting)
{
    auto* banner = new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft());
    banner->setObjectName(QStringLiteral("rebuildBanner"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(WarningDot::make(7, banner), 0, Qt::AlignVCenter);
    const QString text = meeting.isGeneratingReport ? tr("Собираем протокол по всей встрече…")
                                                    : tr("Встречу дописали — протокол можно пересобрать");
    auto* label = new DSLabel(text, DSTextStyle::hint, DSColors::dsWarning(), banner);
    label->setObjectName(QStringLiteral("rebuildBannerText"));
    row->addWidget(label, 1);
    if (meeting.isGeneratingReport) {
        row->addWidget(new ActivitySpinner(14, banner), 0, Qt::AlignVCenter);
        // Returning here keeps the rebuild button out of the banner while a generation is running.
        return banner;
    }
    auto* button =
        new DSButton(tr("Пересобрать протокол"), DSTextButtonStyle{DSColors::dsText()}, {}, banner);
    // The button stays visible but dimmed and disabled while the meeting is being processed.
    button->setEnabled(!meeting.isProcessing);
    button->setOpacity(meeting.isProcessing ? 0.4 : 1.0);
    connect(button, &QAbstractButton::clicked, this, [this] { m_actions.generateReport(); });
    row->addWidget(button, 0, Qt::AlignVCenter);
    return banner;
}

// Wraps the content in a titled box and takes it over: the box becomes its parent and deletes it
// with itself, so content must not be null or used in two sections. Each call also appends to
// m_sections, so sections must be built in the order they are shown. The caller still has to add
// the returned box to the page layout.
QWidget* MeetingReportTab::section(const QString& title, double delay, QWidget* content)
{
    m_sections << title;
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new DSLabel(title, DSTextStyle::labelSmall, DSColors::dsLabel(), box));
    content->setParent(box);
    column->addWidget(content);
    enter(box, 0.4, delay);
    return box;
}

// The flag changes only the marker: a question mark in the warning colour for open questions, the
// plain dot for other lists. The result has no parent until section adopts it.
QWidget* MeetingReportTab::bulletList(const QStringList& items, bool questions)
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const QString& item : items) {
        QWidget* marker = nullptr;
        if (questions) {
            auto* mark = new DSLabel(QStringLiteral("?"), list);
            mark->setExplicitFont(KSFont::ksSystem(14, QFont::DemiBold));
            mark->setColor(DSColors::dsWarning());
            marker = mark;
        } else {
            marker = new ReportBulletDot(list);
        }
        column->addLayout(bulletRow(marker, reportText(item, 14, 0.35, DSColors::dsText(), list)));
    }
    return list;
}

// Jumps to a moment of the recording through the seek action. The handler keeps its own copy of
// the seconds, so it doesn't depend on the report item it was made from. The button has no parent
// here, so the caller must put it into a layout.
QWidget* MeetingReportTab::timeButton(qint64 seconds)
{
    auto* button = new QPushButton(MeetingFormat::clock(seconds));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(MeetingFigureFont::make(12, QFont::Medium));
    // Removing the border and padding makes the button read as inline text, top-aligned with the
    // text beside it.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: %1; }")
                              .arg(DSColors::dsPrimary().name()));
    button->setToolTip(tr("Перейти к этому месту"));
    button->setObjectName(QStringLiteral("timeButton"));
    connect(button, &QAbstractButton::clicked, this, [this, seconds] { m_actions.seek(seconds); });
    return button;
}

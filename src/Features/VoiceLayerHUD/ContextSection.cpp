#include "Features/VoiceLayerHUD/ContextSection.h"

#include "Features/VoiceLayerHUD/ContextSectionText.h"
#include "Features/VoiceLayerHUD/HudStyle.h"
#include "Services/ContextEngine/ContextEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kInspectorSpacing = 6;
constexpr int kRowLabelWidth = 78;
constexpr int kRowValueLines = 6;
constexpr int kSectionTopInset = 6;
constexpr int kEventLogHeight = 110;
constexpr int kEventSpacing = 2;

// The labels' column: 78 pixels, or wider where the desktop's font needs it for the longest label.
int labelWidth(const QFontMetrics& metrics)
{
    return std::max(kRowLabelWidth, metrics.horizontalAdvance(QStringLiteral("Приложение")) + 1);
}

// One line, cut where the column ends rather than widening it.
void oneLine(QLabel& label)
{
    label.setWordWrap(false);
    label.setMinimumWidth(1);
}

// Draws the inspector's pieces into one column, in reading order.
class Column
{
public:
    Column(QWidget& owner, QVBoxLayout& layout) : m_owner(owner), m_layout(layout) {}

    QLabel* text(const QString& text, const QFont& font, const QColor& colour = {})
    {
        auto* label = new QLabel(text, &m_owner);
        label->setFont(font);
        label->setWordWrap(true);
        // A word longer than the column (a path, a web address) is cut instead of widening it.
        label->setMinimumWidth(1);
        if (colour.isValid()) {
            HudStyle::setTextColour(*label, colour);
        }
        m_layout.addWidget(label);
        return label;
    }
    void note(const QString& text) { this->text(text, HudStyle::caption(), HudStyle::secondary(m_owner)); }
    void warning(const QString& text) { this->text(text, HudStyle::caption(), HudStyle::red()); }
    void timing(const QString& text) { this->text(text, HudStyle::caption2(), HudStyle::tertiary(m_owner)); }
    void sectionTitle(const QString& title)
    {
        QLabel* label = text(title, HudStyle::caption(true));
        label->setContentsMargins(0, kSectionTopInset, 0, 0);
    }
    void listLine(const QString& line)
    {
        QLabel* label = text(line, HudStyle::monospaced(HudStyle::caption2()));
        oneLine(*label);
    }
    void row(const QString& name, const std::optional<QString>& value)
    {
        if (!value || value->isEmpty()) {
            return;
        }
        auto* row = new QWidget(&m_owner);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kInspectorSpacing);
        auto* label = new QLabel(name, row);
        label->setFont(HudStyle::caption(true));
        label->setFixedWidth(labelWidth(label->fontMetrics()));
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        auto* shown = new QLabel(*value, row);
        shown->setFont(HudStyle::caption());
        shown->setWordWrap(true);
        shown->setMinimumWidth(1);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        shown->setMaximumHeight(kRowValueLines * shown->fontMetrics().lineSpacing());
        layout->addWidget(label, 0, Qt::AlignTop);
        layout->addWidget(shown, 1, Qt::AlignTop);
        m_layout.addWidget(row);
    }

private:
    QWidget& m_owner;
    QVBoxLayout& m_layout;
};

void drawAccessibility(Column& column, const ContextSnapshot& snapshot)
{
    using namespace ContextSectionText;
    if (!snapshot.axTrusted) {
        column.warning(QCoreApplication::translate(
            "ContextSection",
            "Нет доступа к Accessibility — включите специальные возможности в настройках рабочего стола."));
        return;
    }
    column.row(QStringLiteral("Приложение"), application(snapshot));
    column.row(QStringLiteral("Окно"), snapshot.windowTitle);
    column.row(QStringLiteral("Документ"), document(snapshot));
    column.row(QStringLiteral("Фокус"), snapshot.focusedRole);
    column.row(QStringLiteral("Выделено"), selection(snapshot));
    column.row(QStringLiteral("Текст"), focusedText(snapshot));
    column.timing(accessibilityTiming(snapshot));
}

void drawProject(Column& column, const ContextSnapshot& snapshot, const QDateTime& now)
{
    using namespace ContextSectionText;
    if (!snapshot.projectRoot) {
        column.note(QCoreApplication::translate("ContextSection",
                                                "проект не определён (нет рабочей папки у процессов)"));
        return;
    }
    column.row(QStringLiteral("Проект"), abbreviated(*snapshot.projectRoot, QDir::homePath()));
    if (snapshot.git) {
        column.row(QStringLiteral("Git"), git(snapshot));
        column.row(QStringLiteral("Изменены"), changed(snapshot));
    }
    column.row(QStringLiteral("Недавно"), recent(snapshot, now));
}

void drawScreen(Column& column, const ContextSnapshot& snapshot)
{
    if (snapshot.screenStatus) {
        column.warning(*snapshot.screenStatus);
        return;
    }
    if (const auto timing = ContextSectionText::screenTiming(snapshot)) {
        column.timing(*timing);
        QLabel* lines = column.text(ContextSectionText::screenText(snapshot).value_or(QString()),
                                    HudStyle::monospaced(HudStyle::caption2()));
        lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}

void drawSnapshot(Column& column, const ContextSnapshot& snapshot, const QDateTime& now)
{
    drawAccessibility(column, snapshot);
    column.sectionTitle(QStringLiteral("Процессы в терминалах"));
    const QStringList processes = ContextSectionText::processLines(snapshot, QDir::homePath());
    if (processes.isEmpty()) {
        column.note(QCoreApplication::translate("ContextSection", "нет оболочек у этого приложения"));
    }
    for (const QString& line : processes) {
        column.listLine(line);
    }
    column.sectionTitle(QStringLiteral("Проект и файлы"));
    drawProject(column, snapshot, now);
    column.sectionTitle(QStringLiteral("Экран (распознавание)"));
    drawScreen(column, snapshot);
}

QScrollArea* eventLog(QWidget& owner, const QList<ContextEvent>& events)
{
    auto* area = new QScrollArea(&owner);
    area->setObjectName(QStringLiteral("events"));
    area->setFixedHeight(kEventLogHeight);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lines = new QWidget(area);
    auto* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kEventSpacing);
    for (const ContextEvent& event : events) {
        const QStringList parts = ContextSectionText::eventParts(event);
        auto* line = new QLabel(QCoreApplication::translate("ContextSection", "%1  %2 · %3  %4")
                                    .arg(parts[0], parts[1], parts[2], parts[3]),
                                lines);
        line->setFont(HudStyle::monospaced(HudStyle::caption2()));
        oneLine(*line);
        HudStyle::setTextColour(*line, HudStyle::secondary(owner));
        layout->addWidget(line);
    }
    layout->addStretch();
    area->setWidget(lines);
    return area;
}

} // namespace

ContextSection::ContextSection(ContextEngine& engine, QWidget* parent) : QWidget(parent), m_engine(engine)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kInspectorSpacing);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("Контекст"), this);
    title->setFont(HudStyle::subheadline());
    auto* capture = new QPushButton(tr("Снять сейчас"), this);
    capture->setObjectName(QStringLiteral("capture"));
    HudStyle::makeSmall(*capture);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(capture);
    m_layout->addLayout(header);
    // The inspector keeps to the top of a taller area.
    m_layout->addStretch();
    // The snapshot is published when the capture ends; the task needs no one to wait for it.
    connect(capture, &QPushButton::clicked, this, [this] { m_engine.capture(); });
    connect(&m_engine, &ContextEngine::snapshotChanged, this, &ContextSection::redraw);
    connect(&m_engine, &ContextEngine::eventsChanged, this, &ContextSection::redraw);
    connect(&m_engine, &ContextEngine::focusChanged, this, &ContextSection::redraw);
    redraw();
}

void ContextSection::redraw()
{
    delete m_body;
    m_body = body(m_engine.snapshot(), m_engine.events(), QDateTime::currentDateTimeUtc(), this);
    m_layout->insertWidget(1, m_body);
}

QWidget* ContextSection::body(const std::optional<ContextSnapshot>& snapshot,
                              const QList<ContextEvent>& events, const QDateTime& now, QWidget* parent)
{
    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("contextBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kInspectorSpacing);
    Column column(*body, *layout);
    if (snapshot) {
        drawSnapshot(column, *snapshot, now);
    } else {
        column.note(QCoreApplication::translate("ContextSection",
                                                "Скажите «что сейчас открыто?» или нажмите «Снять сейчас»."));
    }
    column.sectionTitle(QStringLiteral("События"));
    layout->addWidget(eventLog(*body, events));
    return body;
}

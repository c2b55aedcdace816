#include "PreviewSupport/Playground/DSMotionPlayground.h"

#include "PreviewSupport/Playground/PlaygroundHeatmap.h"
#include "PreviewSupport/Playground/PlaygroundShareBar.h"
#include "PreviewSupport/Playground/PlaygroundSheet.h"
#include "PreviewSupport/Playground/PlaygroundSparkline.h"
#include "PreviewSupport/Playground/RecognitionRow.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSPulse.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSStagger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

QLabel* motionSymbol(const QString& name, double size, const QColor& colour, QWidget* parent)
{
    auto* icon = new QLabel(parent);
    icon->setPixmap(DSIcon::pixmap(name, size, colour, parent->devicePixelRatioF()));
    icon->setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    return icon;
}

DSSurfaceFrame* figureCard(QWidget* parent)
{
    auto* card = new DSSurfaceFrame(DSElevation::card, DSRadius::card, DSColors::dsSurface(), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(11);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return card;
}

DSCountUp* figure(double value, DSCountUp::Format format, DSTextStyle style, QWidget* parent,
                  double delay = 0.3)
{
    auto* count = new DSCountUp(value, std::move(format), delay, parent);
    count->setTextStyle(style, true);
    count->setColor(DSColors::dsInk());
    return count;
}

QString groupedFigure(double value)
{
    return DSNumberFormat::grouped(value);
}

} // namespace

DSMotionPlayground::DSMotionPlayground(QWidget* parent) : QWidget(parent), m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("DSMotionPlayground"));
    setFixedSize(kPageSize);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setGeometry(rect());
    m_content = buildContent();
    m_scroll->setWidget(m_content);
}

// The content's identity is the replay counter: a new counter is new widgets, so every entrance,
// count-up and reveal starts again. The sheet lies outside it.
void DSMotionPlayground::replay()
{
    ++m_replay;
    // The old content holds the button being clicked: it goes once the click is over.
    m_scroll->takeWidget()->deleteLater();
    m_content = buildContent();
    m_scroll->setWidget(m_content);
}

void DSMotionPlayground::setSheetOpen(bool open)
{
    if (open == isSheetOpen()) {
        return;
    }
    if (!open) {
        m_sheet->leave();
        m_sheet = nullptr;
        return;
    }
    m_sheet = new PlaygroundSheet(this);
    m_sheet->setGeometry(rect());
    connect(m_sheet, &PlaygroundSheet::closeRequested, this, [this] { setSheetOpen(false); });
    m_sheet->show();
    m_sheet->raise();
}

void DSMotionPlayground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsContent());
}

void DSMotionPlayground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
    if (m_sheet) {
        m_sheet->setGeometry(rect());
    }
}

QWidget* DSMotionPlayground::buildContent()
{
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(38, 32, 38, 32);
    column->setSpacing(0);

    column->addWidget(headerRow(content));

    auto* greeting =
        new DSLabel(QStringLiteral("С возвращением"), DSTextStyle::h1, DSColors::dsInk(), content);
    DSEnter::apply(greeting, DSEntrance::rise, 0.6, 0.06);
    column->addSpacing(16);
    column->addWidget(greeting);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(14);
    QWidget* words = statCard(4190, QStringLiteral("Слов в этом месяце"), content);
    QWidget* days = statCard(22, QStringLiteral("Дней до сброса"), content);
    QWidget* meetings = recordingCard(content);
    DSEnter::apply(words, DSEntrance::rise, std::nullopt, 0.24);
    DSEnter::apply(days, DSEntrance::rise, std::nullopt, 0.32);
    DSEnter::apply(meetings, DSEntrance::rise, std::nullopt, 0.4);
    cards->addWidget(words, 1, Qt::AlignVCenter);
    cards->addWidget(days, 1, Qt::AlignVCenter);
    cards->addWidget(meetings, 1, Qt::AlignVCenter);
    column->addSpacing(34);
    column->addLayout(cards);

    auto* title = new DSLabel(QStringLiteral("Последние распознавания"), DSTextStyle::sectionTitle,
                              DSColors::dsInk(), content);
    DSEnter::apply(title, DSEntrance::fade, std::nullopt, 0.5);
    column->addSpacing(30);
    column->addWidget(title);

    column->addSpacing(14);
    const DSStagger stagger{0.56, 0.09};
    for (int i = 0; i < RecognitionRow::sampleTexts().size(); ++i) {
        if (i > 0) {
            column->addSpacing(12);
        }
        auto* row = new RecognitionRow(RecognitionRow::sampleTexts()[i], content);
        DSEnter::apply(row, DSEntrance::rise, std::nullopt, stagger(i));
        column->addWidget(row);
    }

    QWidget* charts = chartCard(content);
    DSEnter::apply(charts, DSEntrance::rise, std::nullopt, 0.5);
    column->addSpacing(24);
    column->addWidget(charts);

    QWidget* heatmap = heatmapCard(content);
    DSEnter::apply(heatmap, DSEntrance::rise, std::nullopt, 0.12);
    column->addSpacing(12);
    column->addWidget(heatmap);
    column->addStretch(1);
    return content;
}

QWidget* DSMotionPlayground::headerRow(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    auto* eyebrow =
        new DSSurfaceFrame(DSElevation::pill, DSSurfaceFrame::kCapsule, DSColors::dsSurface(), header);
    auto* pill = new QHBoxLayout(eyebrow);
    pill->setContentsMargins(10, 5, 12, 5);
    pill->setSpacing(7);
    pill->addWidget(motionSymbol(QStringLiteral("house.fill"), 11, DSColors::dsBrand(), eyebrow));
    pill->addWidget(
        new DSLabel(QStringLiteral("Сводка"), DSTextStyle::eyebrow, DSColors::dsTextSoft(), eyebrow));
    DSEnter::apply(eyebrow, DSEntrance::rise, 0.5, 0);
    row->addWidget(eyebrow);
    row->addStretch(1);

    m_replayButton = new DSButton(QStringLiteral("Проиграть заново"), DSSecondaryButtonStyle{},
                                  QStringLiteral("arrow.clockwise"), header);
    m_sheetButton = new DSButton(QStringLiteral("Лист"), DSSecondaryButtonStyle{}, {}, header);
    connect(m_replayButton, &QAbstractButton::clicked, this, &DSMotionPlayground::replay);
    connect(m_sheetButton, &QAbstractButton::clicked, this, [this] { setSheetOpen(true); });
    row->setSpacing(8);
    row->addWidget(m_replayButton, 0, Qt::AlignVCenter);
    row->addWidget(m_sheetButton, 0, Qt::AlignVCenter);
    return header;
}

QWidget* DSMotionPlayground::statCard(double value, const QString& label, QWidget* parent)
{
    DSSurfaceFrame* card = figureCard(parent);
    card->layout()->addWidget(figure(value, &groupedFigure, DSTextStyle::statLarge, card));
    card->layout()->addWidget(new DSLabel(label, DSTextStyle::label, DSColors::dsLabel(), card));
    return card;
}

QWidget* DSMotionPlayground::recordingCard(QWidget* parent)
{
    DSSurfaceFrame* card = figureCard(parent);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* dot =
        new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsRecording(), card);
    dot->setFixedSize(8, 8);
    DSPulse::apply(dot);
    line->addWidget(dot, 0, Qt::AlignVCenter);
    line->addWidget(figure(
        760, [](double minutes) { return DSNumberFormat::hoursMinutes(minutes); }, DSTextStyle::statLarge,
        card));
    line->addStretch(1);
    auto* column = static_cast<QVBoxLayout*>(card->layout());
    column->addLayout(line);
    column->addWidget(
        new DSLabel(QStringLiteral("Часы встреч"), DSTextStyle::label, DSColors::dsLabel(), card));
    column->addWidget(new PlaygroundShareBar(QString(), 0.127, DSColors::dsBrand(), 0.9, 0.3, card));
    return card;
}

QWidget* DSMotionPlayground::chartCard(QWidget* parent)
{
    auto* card = new DSSurfaceFrame(DSElevation::card, DSRadius::block, DSColors::dsSurface(), parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(24);

    auto* sparkline = new QWidget(card);
    auto* sessions = new QVBoxLayout(sparkline);
    sessions->setContentsMargins(0, 0, 0, 0);
    sessions->setSpacing(10);
    sessions->addWidget(new DSLabel(QStringLiteral("Сессии распознавания"), DSTextStyle::labelSmall,
                                    DSColors::dsLabel(), sparkline));
    sessions->addWidget(figure(1284, &groupedFigure, DSTextStyle::statMedium, sparkline));
    sessions->addWidget(new PlaygroundSparkline(sparkline));
    sessions->addStretch(1);

    auto* saved = new QWidget(card);
    auto* time = new QVBoxLayout(saved);
    time->setContentsMargins(0, 0, 0, 0);
    time->setSpacing(9);
    time->addWidget(
        new DSLabel(QStringLiteral("Экономия времени"), DSTextStyle::labelSmall, DSColors::dsLabel(), saved));
    time->addWidget(figure(
        14.7, [](double hours) { return DSNumberFormat::hoursDecimal(hours); }, DSTextStyle::statMedium,
        saved, 0.62));
    time->addWidget(
        new PlaygroundShareBar(QStringLiteral("Диктовка"), 0.27, DSColors::dsBrand(), 0.8, 0.62, saved));
    time->addWidget(
        new PlaygroundShareBar(QStringLiteral("Печать"), 1.0, DSColors::dsBarMuted(), 0.9, 0.7, saved));
    time->addStretch(1);

    row->addWidget(sparkline, 1, Qt::AlignTop);
    row->addWidget(saved, 1, Qt::AlignTop);
    return card;
}

QWidget* DSMotionPlayground::heatmapCard(QWidget* parent)
{
    auto* card = new DSSurfaceFrame(DSElevation::card, DSRadius::block, DSColors::dsSurface(), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new PlaygroundHeatmap(card));
    return card;
}

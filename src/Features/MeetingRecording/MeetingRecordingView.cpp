/*
 * Builds the recording window once and ties it to a store that can be swapped or absent. What the
 * user does goes to the store through m_store; changes come back through the signals that bind()
 * connects, and the refresh methods then read the store again and set the widgets. The build
 * methods create the widgets that selectTab() and bind() use, so they run first. A one-second
 * timer also renews the sleep status, which depends on the time of day as well as on signals.
 */
#include "Features/MeetingRecording/MeetingRecordingView.h"

#include "Features/MeetingRecording/LiveAnswerPanel.h"
#include "Features/MeetingRecording/LiveBars.h"
#include "Features/MeetingRecording/LiveTranscriptView.h"
#include "Features/MeetingRecording/RecIconButton.h"
#include "Features/MeetingRecording/RecordingClock.h"
#include "Features/MeetingRecording/RecordingTabButton.h"
#include "Features/MeetingRecording/RecordingWindowColors.h"
#include "Features/MeetingRecording/ScriptedTranscriptView.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A widget that paints one rounded fill behind its children.
class RoundedFill : public QWidget
{
public:
    // A negative radius asks for fully rounded ends, and the default transparent border means that
    // no outline is drawn.
    RoundedFill(QColor color, double radius, QColor border = Qt::transparent)
        : m_color(std::move(color)), m_border(std::move(border)), m_radius(radius)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Worked out at paint time so that the ends follow the current height: 44 high gives a
        // radius of 22.
        const double radius = m_radius < 0 ? height() / 2.0 : m_radius;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
        painter.fillPath(shape, m_color);
        if (m_border.alpha() > 0) {
            painter.setPen(QPen(m_border, 0.5));
            painter.drawPath(shape);
        }
    }

private:
    QColor m_color;
    QColor m_border;
    double m_radius;
};

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

DSLabel* label(const QString& text, const QFont& font, const QColor& color)
{
    auto* made = new DSLabel(text);
    made->setExplicitFont(font);
    made->setColor(color);
    return made;
}

// The transparent base lets the window colour or the rounded fill behind a field show through
// instead of the style's field background.
void setTextColors(QWidget* widget, const QColor& text, const QColor& placeholder)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, placeholder);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(palette);
}

} // namespace

MeetingRecordingView::MeetingRecordingView(QWidget* parent) : QWidget(parent)
{
    // The window colour set below is painted only because the background fill is switched on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, RecordingWindowColors::window());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(buildHeader());
    auto* hairline = new RoundedFill(withAlpha(DSColors::dsLineBase(), 0.08), 0);
    hairline->setFixedHeight(1);
    column->addWidget(hairline);
    // Pages are added in the order notes, transcripts, report. selectTab() uses the tab's number
    // as the page index, so this order and that of the tab buttons in buildHeader() must stay the
    // same.
    m_content = new QStackedWidget;
    m_content->addWidget(buildNotes());
    // The transcript tab holds a stack of its own: the live view for a real recording and the
    // scripted one for a mock store. bind() chooses between them, and the tabs know nothing of it.
    m_transcripts = new QStackedWidget;
    m_transcript = new LiveTranscriptView;
    m_transcripts->addWidget(m_transcript);
    m_script = new ScriptedTranscriptView;
    m_transcripts->addWidget(m_script);
    m_content->addWidget(m_transcripts);
    m_content->addWidget(buildReportPlaceholder());
    column->addWidget(m_content, 1);
    column->addWidget(buildFooter());

    auto* stop = new QShortcut(QKeySequence(QStringLiteral("Ctrl+.")), this);
    // The handler looks at m_store when the shortcut fires, so it follows a later bind() and does
    // nothing while no store is bound.
    connect(stop, &QShortcut::activated, this, [this] {
        if (m_store) {
            m_store->stopRecording();
        }
    });
    // The notice after a sleep runs out by time alone, with no signal to announce it, so the
    // status is checked each second.
    m_statusTimer.setInterval(std::chrono::seconds(1));
    connect(&m_statusTimer, &QTimer::timeout, this, &MeetingRecordingView::refreshStatus);
    m_statusTimer.start();
    // Both calls reach into widgets made above: selectTab() needs the tab buttons and m_content,
    // bind() the clock, the bars and the error label.
    selectTab(Tab::notes);
    bind(nullptr);
}

// The buttons here are connected once for the life of the view; their handlers read m_store at the
// click, which is why bind() has no need to reconnect them.
QWidget* MeetingRecordingView::buildTopBar()
{
    auto* bar = new QWidget;
    bar->setFixedHeight(52);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 14, 0);
    row->setSpacing(14);
    auto* collapse = new RecIconButton(QStringLiteral("chevron.left"), {}, tr("Свернуть в Секретарь"), true);
    connect(collapse, &QAbstractButton::clicked, this, [this] {
        if (m_store) {
            m_store->setRecordingWindowOpen(false);
        }
    });
    row->addWidget(collapse);
    row->addStretch(1);
    row->addWidget(new RecIconButton(QStringLiteral("ellipsis"), {}, tr("Ещё")));

    auto* track = new RoundedFill(DSColors::dsSegmentTrack(), 10);
    auto* segment = new QHBoxLayout(track);
    segment->setContentsMargins(2, 2, 2, 2);
    segment->setSpacing(2);
    auto* share = new RecIconButton(QStringLiteral("square.and.arrow.up"), tr("Поделиться"),
                                    tr("Скопировать ссылку на протокол"), false, true);
    auto* link = new RecIconButton(QStringLiteral("link"), {}, tr("Скопировать ссылку"), false, true);
    // Both buttons do the same thing, copying the link; they differ only in caption and tooltip.
    for (RecIconButton* button : {share, link}) {
        connect(button, &QAbstractButton::clicked, this, &MeetingRecordingView::copyLiveShareLink);
        segment->addWidget(button);
    }
    track->setFixedHeight(34);
    row->addWidget(track, 0, Qt::AlignVCenter);
    return bar;
}

QWidget* MeetingRecordingView::buildHeader()
{
    auto* header = new QWidget;
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(kInset, 18, kInset, 0);
    rows->setSpacing(0);

    m_title = new QLineEdit;
    m_title->setFrame(false);
    m_title->setPlaceholderText(tr("Новая запись"));
    QFont titleFont = KSFont::ksSystem(32, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(titleFont);
    setTextColors(m_title, DSColors::dsInk(), DSColors::dsQuaternary());
    // textEdited comes only from the user's typing, not from setText(), so a title that bind()
    // puts in is not sent back to the store.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_store) {
            m_store->setRecordingTitle(text);
        }
    });
    rows->addWidget(m_title);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 10, 0, 0);
    status->setSpacing(10);
    m_started = label({}, KSFont::ksSystem(13), DSColors::dsSecondary());
    status->addWidget(m_started);
    m_clock = new RecordingClock;
    status->addWidget(m_clock);
    // Stands in the same row as the start time and the clock; refreshStatus() hides it when there
    // is nothing to tell.
    m_sleepStatus = label({}, KSFont::ksSystem(11.5, QFont::Medium), DSColors::dsSecondary());
    status->addWidget(m_sleepStatus);
    status->addStretch(1);
    rows->addLayout(status);
    // Shown in place of the clock when the recording captures no audio.
    m_recordingError = label({}, KSFont::ksSystem(11.5, QFont::Medium), RecordingWindowColors::text());
    m_recordingError->setWrapping(true);
    rows->addWidget(m_recordingError);

    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 22, 0, 0);
    tabs->setSpacing(26);
    m_bars = new LiveBars;
    auto* plus = new QLabel;
    plus->setPixmap(
        DSIcon::pixmap(QStringLiteral("plus"), 9, DSColors::dsMuted(), devicePixelRatioF(), QFont::Bold));
    plus->setFixedSize(9, 9);
    // The second of each pair is the small widget shown with the caption: none for the notes, the
    // moving bars for the transcript, a plus for the report. The bars stay reachable through
    // m_bars because refreshClock() steps them.
    const QList<std::pair<QString, QWidget*>> items{
        {tr("Мои заметки"), nullptr}, {tr("Расшифровка"), m_bars}, {tr("Протокол"), plus}};
    for (qsizetype index = 0; index < items.size(); ++index) {
        auto* button = new RecordingTabButton(items.at(index).first, items.at(index).second);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            selectTab(Tab(index));
            // Only the notes have a field to type in, so the other tabs leave the focus alone.
            if (Tab(index) == Tab::notes) {
                focusNotesSoon();
            }
        });
        tabs->addWidget(button);
        m_tabs.append(button);
    }
    tabs->addStretch(1);
    rows->addLayout(tabs);
    return header;
}

QWidget* MeetingRecordingView::buildNotes()
{
    m_notes = new QPlainTextEdit;
    m_notes->setFrameShape(QFrame::NoFrame);
    m_notes->setPlaceholderText(tr("Пишите заметки по ходу встречи. Протокол мы соберём отдельно в конце."));
    m_notes->setFont(KSFont::ksSystem(14.5));
    m_notes->viewport()->setAutoFillBackground(false);
    setTextColors(m_notes, DSColors::dsText(), DSColors::dsTertiary());
    // Unlike textEdited, textChanged also fires when bind() or a store signal sets the text. The
    // comparison stops that echo: notes that came from the store equal the store's and are not
    // written back.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_store && m_store->recordingNotes() != m_notes->toPlainText()) {
            m_store->setRecordingNotes(m_notes->toPlainText());
        }
    });
    auto* page = new QWidget;
    auto* margins = new QVBoxLayout(page);
    margins->setContentsMargins(kInset - 5, 20, kInset - 5, 20);
    margins->addWidget(m_notes);
    return page;
}

QWidget* MeetingRecordingView::buildReportPlaceholder()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kInset, 70, kInset, 0);
    column->setSpacing(0);
    auto* tile = new QLabel;
    tile->setFixedSize(44, 44);
    // The pixmap is made in device pixels and then told its ratio: at a ratio of 2 it is 88 by 88
    // pixels, while the drawing below goes on in 44 by 44 points and stays sharp.
    QPixmap picture(44 * devicePixelRatioF(), 44 * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, 44, 44), 13, 13);
        painter.fillPath(shape, DSColors::dsBrandSoft());
        DSIcon::paint(painter, QRectF(0, 0, 44, 44), QStringLiteral("rays"), 17, DSColors::dsBrand(),
                      QFont::Medium);
    }
    tile->setPixmap(picture);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(label(tr("Протокол появится после встречи"), KSFont::ksSystem(15, QFont::DemiBold),
                            DSColors::dsInk()),
                      0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto* hint = label(tr("Нажмите «Стоп» — соберём обзор, решения, задачи и вопросы без ответа."),
                       KSFont::ksSystem(12.5), DSColors::dsSecondary());
    // The hint wraps within 320 points, so that the sentence stays a compact block under the
    // centred heading.
    hint->setWrapping(true, 320);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* MeetingRecordingView::buildFooter()
{
    auto* footer = new QWidget;
    auto* rows = new QVBoxLayout(footer);
    rows->setContentsMargins(kInset, 10, kInset, 18);
    rows->setSpacing(10);
    m_answer = new LiveAnswerPanel;
    // Hidden until a chat exists; from then on LiveAnswerPanel::present() decides whether it
    // shows.
    m_answer->hide();
    // Closing empties the chat in the store rather than hiding the panel. The panel disappears
    // when refreshAnswer() passes it the empty chat, so the two cannot disagree.
    connect(m_answer, &LiveAnswerPanel::closeRequested, this, [this] {
        if (m_store) {
            m_store->clearLiveChat();
        }
    });
    rows->addWidget(m_answer);

    // The label reads rich text, so the translated phrases are escaped before they go in. The four
    // values are passed to one arg() call, which fills all places in a single pass: a percent sign
    // and digit inside a translation is not taken for another place.
    auto* consent = new QLabel(
        QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3; "
                       "text-decoration: underline\">%4</span>")
            .arg(DSColors::dsSecondary().name(),
                 tr("Всегда предупреждайте участников, что встреча записывается. ").toHtmlEscaped(),
                 DSColors::dsText().name(), tr("Подробнее").toHtmlEscaped()));
    consent->setTextFormat(Qt::RichText);
    consent->setWordWrap(true);
    consent->setAlignment(Qt::AlignHCenter);
    consent->setFont(KSFont::ksSystem(11));
    rows->addWidget(consent);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    controls->addWidget(buildStopButton());
    controls->addWidget(buildQuestionPill(), 1);
    rows->addLayout(controls);
    return footer;
}

QWidget* MeetingRecordingView::buildStopButton()
{
    // The button has no text of its own: its look is a rounded fill with a red square and a label
    // laid over it.
    auto* stop = new QPushButton;
    stop->setFlat(true);
    stop->setCursor(Qt::PointingHandCursor);
    // Without a caption on the button itself, this is the name that assistive tools read out.
    stop->setAccessibleName(tr("Стоп"));
    stop->setFixedHeight(44);
    auto* fill = new RoundedFill(Qt::white, -1, withAlpha(DSColors::dsLineBase(), 0.16));
    // The fill covers the whole button and would otherwise take the mouse presses; with this
    // attribute they, and those on its children, reach the button.
    fill->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(fill);
    row->setContentsMargins(16, 0, 18, 0);
    row->setSpacing(9);
    auto* square = new RoundedFill(DSColors::dsRecording(), 3);
    square->setFixedSize(11, 11);
    row->addWidget(square);
    row->addWidget(label(tr("Стоп"), KSFont::ksSystem(13.5, QFont::DemiBold), DSColors::dsInk()));
    auto* host = new QHBoxLayout(stop);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(fill);
    // A push button reckons its size from its own text and icon, which are empty here, so the
    // width has to come from the fill's contents.
    stop->setMinimumWidth(fill->sizeHint().width());
    connect(stop, &QPushButton::clicked, this, [this] {
        if (m_store) {
            m_store->stopRecording();
        }
    });
    return stop;
}

QWidget* MeetingRecordingView::buildQuestionPill()
{
    auto* pill = new RoundedFill(Qt::white, -1, withAlpha(DSColors::dsLineBase(), 0.16));
    // The height is fixed at that of the stop button, so the two line up in the footer; the radius
    // of -1 rounds the ends to half of it.
    pill->setFixedHeight(44);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(18, 0, 6, 0);
    row->setSpacing(8);
    m_question = new QLineEdit;
    m_question->setFrame(false);
    m_question->setPlaceholderText(tr("Спросите что угодно"));
    m_question->setFont(KSFont::ksSystem(13.5));
    setTextColors(m_question, DSColors::dsInk(), DSColors::dsTertiary());
    // Enter and the ready-made question both end in sendQuestion(), which does the trimming and
    // the check for empty text.
    connect(m_question, &QLineEdit::returnPressed, this, [this] { sendQuestion(m_question->text()); });
    row->addWidget(m_question, 1);
    auto* quick = new QPushButton(tr("Что я пропустил?"));
    quick->setFlat(true);
    quick->setCursor(Qt::PointingHandCursor);
    quick->setToolTip(tr("Коротко о последних минутах встречи"));
    quick->setFont(KSFont::ksSystem(12, QFont::Medium));
    quick->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 13px; "
                       "padding: 6px 12px; } QPushButton:disabled { color: %3; }")
            .arg(DSColors::dsText().name(), DSColors::dsSegmentTrack().name(),
                 DSColors::dsTertiary().name()));
    connect(quick, &QPushButton::clicked, this, [this] { sendQuestion(tr("Что я пропустил?")); });
    // Kept so that refreshAnswer() can disable the button while an answer is awaited.
    m_quickQuestion = quick;
    row->addWidget(quick);
    return pill;
}

// Can be called again with another store or with null. The old connections go first; otherwise the
// former store would still write its title, notes and seconds into these widgets.
void MeetingRecordingView::bind(SecretaryStore* store)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    // Set before the fields are filled below: setPlainText() fires textChanged, whose handler
    // compares with m_store. Were the former store still there, the new store's notes would be
    // written into it.
    m_store = store;
    if (!store) {
        refreshClock();
        return;
    }
    // All connections are collected here for the next bind() to drop. The change of seconds drives
    // two slots, the clock and the scripted transcript, and the two chat signals share
    // refreshAnswer(), which reads both values anew.
    m_connections = {
        connect(&store->recording(), &MeetingRecordingControl::recordingTitleChanged, this,
                [this](const QString& title) {
                    // While the user types, the store's signal brings back the title the field
                    // already holds. Setting it again would move the cursor to the end, so equal
                    // text is left alone.
                    if (m_title->text() != title) {
                        m_title->setText(title);
                    }
                }),
        connect(&store->recording(), &MeetingRecordingControl::recordingNotesChanged, this,
                [this](const QString& notes) {
                    // setPlainText() resets the cursor and the undo history, so it must not run
                    // for notes that were just typed here.
                    if (m_notes->toPlainText() != notes) {
                        m_notes->setPlainText(notes);
                    }
                }),
        connect(&store->recording(), &MeetingRecordingControl::recordingSecondsChanged, this,
                &MeetingRecordingView::refreshClock),
        connect(&store->recording(), &MeetingRecordingControl::recordingSecondsChanged, this,
                &MeetingRecordingView::refreshScript),
        connect(&store->recording(), &MeetingRecordingControl::recordingErrorChanged, this,
                &MeetingRecordingView::refreshClock),
        connect(&store->recording(), &MeetingRecordingControl::recordingStartedAtChanged, this,
                &MeetingRecordingView::recordingStarted),
        connect(&store->recording(), &MeetingRecordingControl::isPausedForSleepChanged, this,
                &MeetingRecordingView::refreshStatus),
        connect(&store->recording(), &MeetingRecordingControl::resumedAfterSleepAtChanged, this,
                &MeetingRecordingView::refreshStatus),
        connect(&store->recording(), &MeetingRecordingControl::liveBubblesChanged, m_transcript,
                &LiveTranscriptView::setBubbles),
        connect(store, &SecretaryStore::liveChatChanged, this, &MeetingRecordingView::refreshAnswer),
        connect(store, &SecretaryStore::isLiveAnsweringChanged, this, &MeetingRecordingView::refreshAnswer),
    };
    // The signals tell only of later changes, so what the store already holds is read once by
    // hand. This lets a view bound in the middle of a recording show its present state at once.
    m_title->setText(store->recordingTitle());
    m_notes->setPlainText(store->recordingNotes());
    m_transcript->setBubbles(store->liveBubbles());
    // The two pages have different pointer types, and the cast gives the conditional one common
    // type.
    m_transcripts->setCurrentWidget(store->isMock() ? static_cast<QWidget*>(m_script) : m_transcript);
    refreshScript();
    m_started->setText(startedLabel());
    refreshClock();
    refreshStatus();
    refreshAnswer();
}

void MeetingRecordingView::refreshScript()
{
    // Only a mock store feeds the scripted page; for a real recording this returns without effect,
    // though it is called at each change of the seconds.
    if (m_store && m_store->isMock()) {
        m_script->setLines(m_store->liveLines(), m_store->isLiveTranscriptComplete());
    }
}

// Runs on any change of the start time. When the time is taken away, only the label is emptied and
// the open tab stays as it was; a new start brings the notes forward.
void MeetingRecordingView::recordingStarted()
{
    m_started->setText(startedLabel());
    if (m_store && m_store->recordingStartedAt()) {
        selectTab(Tab::notes);
        focusNotesSoon();
    }
}

// Sets the buttons and the page together from one value. setChecked() does not emit clicked, so
// the buttons' handlers do not call back into this method.
void MeetingRecordingView::selectTab(Tab tab)
{
    m_tab = tab;
    for (qsizetype index = 0; index < m_tabs.size(); ++index) {
        m_tabs.at(index)->setChecked(Tab(index) == tab);
    }
    m_content->setCurrentIndex(int(tab));
}

// The focus is given after a short delay, and the user may have changed tabs by then. The tab is
// therefore checked when the timer fires, not when it is set, so the hidden notes do not take the
// keyboard.
void MeetingRecordingView::focusNotesSoon()
{
    QTimer::singleShot(kFocusDelay, this, [this] {
        if (m_tab == Tab::notes) {
            m_notes->setFocus();
        }
    });
}

void MeetingRecordingView::copyLiveShareLink()
{
    // A recording may have no public reference; a click then does nothing. The check also has to
    // come before the optional is dereferenced below.
    if (!m_store || !m_store->recordingPublicRef()) {
        return;
    }
    m_store->copyShareLink(*m_store->recordingPublicRef());
}

QString MeetingRecordingView::question() const
{
    return m_question->text();
}

void MeetingRecordingView::sendQuestion(const QString& text)
{
    // Spaces around the text are dropped: "  Кто?  " is asked as "Кто?", and a field of spaces
    // alone asks nothing and is left as it is. The trimmed copy is separate from the field, so
    // clearing the field does not lose it.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    m_question->clear();
    if (m_store) {
        m_store->askDuringRecording(trimmed);
    }
}

QString MeetingRecordingView::clockText() const
{
    return m_clock->text();
}

bool MeetingRecordingView::showsClock() const
{
    // True unless refreshClock() has hidden the clock for an error, whether or not the window is
    // on screen.
    return !m_clock->isHidden();
}

QString MeetingRecordingView::recordingErrorText() const
{
    // Empty while no error is shown, in keeping with what refreshClock() made visible.
    return m_recordingError->isHidden() ? QString() : m_recordingError->text();
}

QString MeetingRecordingView::sleepStatus() const
{
    return m_sleepStatus->text();
}

QString MeetingRecordingView::startedLabel() const
{
    // No store or no start time gives an empty label. A start at 09:05 reads "09:05 · сегодня".
    if (!m_store || !m_store->recordingStartedAt()) {
        return {};
    }
    const QString time = m_store->recordingStartedAt()->time().toString(QStringLiteral("HH:mm"));
    return time + QStringLiteral(" · ") + tr("сегодня");
}

// A recording whose audio could not start shows why in place of a running clock.
void MeetingRecordingView::refreshClock()
{
    // Without a store both values are unset: the clock gets no seconds, the bars rest at phase 0
    // and no error shows. This is how bind(nullptr) returns this part to its idle look.
    const std::optional<int> seconds = m_store ? m_store->recordingSeconds() : std::nullopt;
    const std::optional<QString> error = m_store ? m_store->recordingError() : std::nullopt;
    m_clock->setSeconds(seconds);
    // The bars step once a second through their three patterns: second 7 gives phase 1, second 8
    // phase 2, second 9 phase 0 again.
    m_bars->setPhase(seconds.value_or(0) % 3);
    // Clock and error label take opposite visibility from the same value, so exactly one of them
    // is switched on.
    m_clock->setVisible(!error);
    m_recordingError->setText(error.value_or(QString()));
    m_recordingError->setVisible(error.has_value());
}

void MeetingRecordingView::refreshStatus()
{
    QString status;
    // A present pause wins over the notice of an earlier resume. The notice shows while the whole
    // seconds since the resume are fewer than kResumedNoticeFor, and goes once they reach it.
    if (m_store && m_store->isPausedForSleep()) {
        status = tr("Пауза");
    } else if (m_store && m_store->resumedAfterSleepAt() &&
               m_store->resumedAfterSleepAt()->secsTo(QDateTime::currentDateTime()) <
                   kResumedNoticeFor.count()) {
        status = tr("Продолжили после сна");
    }
    m_sleepStatus->setText(status);
    // An empty label would still take its spacing in the status row, so it is hidden.
    m_sleepStatus->setVisible(!status.isEmpty());
}

void MeetingRecordingView::refreshAnswer()
{
    // present() needs a chat to judge by, so without a store the panel is hidden directly.
    if (!m_store) {
        m_answer->hide();
        return;
    }
    m_answer->present(m_store->liveChat(), m_store->isLiveAnswering());
    // The ready-made question becomes available again when the change of the answering flag calls
    // this method once more.
    m_quickQuestion->setEnabled(!m_store->isLiveAnswering());
}

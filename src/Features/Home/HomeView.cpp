/*
 * Builds the home tab once and then redraws it in three independent parts: the usage figures, the
 * state of the key's binding, and the history list. Each render function reads its sources afresh,
 * so the constructor can run all three for the first drawing and the models' signals can repeat
 * them in any order. The history list also names the key, which is why changes of the settings and
 * of the binding redraw it too. Showing the tab starts appear(), which asks the two usage models
 * to load and draws nothing itself.
 */
#include "Features/Home/HomeView.h"

#include "Core/Protocols/TranscriptionHistoryPersisting.h"
#include "Features/Home/HotkeyKeycap.h"
#include "Features/Home/RecentRecognitions.h"
#include "Features/Home/RecognitionsList.h"
#include "Platform/HotkeyName.h"
#include "Platform/ShortcutBinding.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSEyebrow.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSMetricCard.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSRadius.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr quint16 kNoKey = 0;

DSLabel* hintText(const QString& text, QWidget* parent)
{
    auto* label = new DSLabel(text, parent);
    label->setExplicitFont(KSFont::ksSystem(14));
    label->setColor(DSColors::dsLead());
    return label;
}

// Handed to both count-up figures as the function that turns their value into text.
QString grouped(double value)
{
    return DSNumberFormat::grouped(value);
}

} // namespace

HomeView::HomeView(TranscriptionHistoryPersisting& store, StatisticsViewModel& statistics,
                   MonthlyDictationStatsViewModel& monthly, SettingsViewModel& settings, Clipboard& clipboard,
                   ShortcutBinding* binding, QWidget* parent)
    : QWidget(parent), m_store(store), m_statistics(&statistics), m_monthly(&monthly), m_settings(settings),
      m_clipboard(clipboard), m_binding(binding)
{
    // C++ does not fix which of the two builders runs first, so neither may use a widget the other
    // creates.
    auto* scaffold = new DSScreenScaffold(buildHeader(), buildContent(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // Connected after the builders have run, because the render functions use the widgets without
    // checking them for null.
    connect(&statistics, &StatisticsViewModel::changed, this, &HomeView::renderFigures);
    connect(&monthly, &MonthlyDictationStatsViewModel::changed, this, &HomeView::renderFigures);
    connect(&settings, &SettingsViewModel::changed, this, [this] {
        m_keycap->setLabel(currentHotkeyLabel());
        renderHistory();
    });
    connect(&store, &TranscriptionHistoryPersisting::recordsChanged, this, &HomeView::renderHistory);
    // Without a binding the key counts as bound, and there is no state to follow.
    if (m_binding) {
        connect(m_binding, &ShortcutBinding::stateChanged, this, [this] {
            renderBinding();
            renderHistory();
        });
    }
    renderFigures();
    renderBinding();
    renderHistory();
}

// Just Unbound and Refused count as not bound; every other state, including one added to the enum
// later, is treated as bound. With no binding object, or once it has been destroyed, the answer is
// true.
bool HomeView::isKeyBound() const
{
    if (!m_binding) {
        return true;
    }
    const ShortcutBinding::State state = m_binding->state();
    return state != ShortcutBinding::State::Unbound && state != ShortcutBinding::State::Refused;
}

// Swaps the words around the keycap, which stays in both cases. Bound, the row reads as a
// sentence: hold, key, speak. Unbound, it reads key, "Не назначена", "Назначить".
void HomeView::renderBinding()
{
    const bool bound = isKeyBound();
    m_holdText->setVisible(bound);
    m_speakText->setVisible(bound);
    m_unboundText->setVisible(!bound);
    m_bindButton->setVisible(!bound);
}

QString HomeView::hotkeyLabel(quint16 keyCode)
{
    // Code 0 means that no key code is set; it is shown as "fn" and not looked up by name.
    if (keyCode == kNoKey) {
        return QStringLiteral("fn");
    }
    return HotkeyName::title(keyCode);
}

QString HomeView::currentHotkeyLabel() const
{
    return hotkeyLabel(m_settings.pushToTalkKeyCode());
}

QWidget* HomeView::buildHeader()
{
    auto* header = new QWidget;
    auto* eyebrow = new DSEyebrow(QStringLiteral("house.fill"), tr("Сводка"), header);
    DSEnter::apply(eyebrow, DSEntrance::rise, 0.5, 0);

    auto* greeting = new QWidget(header);
    auto* title = new DSLabel(tr("С возвращением"), DSTextStyle::h1, DSColors::dsInk(), greeting);
    m_keycap = new HotkeyKeycap(currentHotkeyLabel(), greeting);
    m_holdText = hintText(tr("Удерживайте"), greeting);
    m_speakText = hintText(tr(", говорите — и Kestro превратит речь в готовый текст."), greeting);
    m_unboundText = hintText(tr("Не назначена"), greeting);
    m_bindButton = new DSButton(tr("Назначить"), DSTextButtonStyle{DSColors::dsText()}, {}, greeting);
    connect(m_bindButton, &DSButton::clicked, this, [this] {
        // Checked at the time of the click, since the binding is not owned here and may be gone by
        // then.
        if (m_binding) {
            m_binding->bind();
        }
    });
    auto* hint = new QHBoxLayout;
    hint->setSpacing(6);
    hint->addWidget(m_holdText);
    hint->addWidget(m_keycap);
    hint->addWidget(m_speakText);
    hint->addWidget(m_unboundText);
    hint->addWidget(m_bindButton);
    hint->addStretch(1);
    auto* greetingLayout = new QVBoxLayout(greeting);
    greetingLayout->setContentsMargins(0, 16, 0, 0);
    greetingLayout->setSpacing(14);
    greetingLayout->addWidget(title);
    greetingLayout->addLayout(hint);
    DSEnter::apply(greeting, DSEntrance::rise, 0.6, 0.06);

    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(eyebrow, 0, Qt::AlignLeft);
    layout->addWidget(greeting);
    return header;
}

// Built without a parent and with an empty text; buildContent() adopts it, and renderFigures()
// fills it and decides whether it shows.
QWidget* HomeView::buildErrorBanner()
{
    auto* banner = new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft());
    auto* dot =
        new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsWarningRail(), banner);
    // A 7 by 7 square with capsule corners comes out as a round dot.
    dot->setFixedSize(7, 7);
    m_errorText = new DSLabel({}, DSTextStyle::hint, DSColors::dsWarning(), banner);
    m_errorText->setWrapping(true);
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);
    layout->addWidget(dot);
    layout->addWidget(m_errorText, 1);
    return banner;
}

QWidget* HomeView::buildStatCards()
{
    auto* cards = new QWidget;
    // The figures start from what the models hold now; renderFigures() moves them on with each
    // change.
    m_words = new DSCountUp(double(m_monthly->wordsUsed()), grouped);
    // This card has nothing to say below its figure, so it gets an empty label, while the other
    // one keeps m_reset for the reset text.
    auto* words = new DSMetricCard(tr("Слов в этом месяце"), m_words, new DSLabel, cards);
    m_days = new DSCountUp(double(m_statistics->daysLeft()), grouped);
    m_reset = new DSLabel;
    auto* days = new DSMetricCard(tr("Дней до сброса"), m_days, m_reset, cards);
    DSEnter::apply(words, DSEntrance::rise, std::nullopt, 0.32);
    DSEnter::apply(days, DSEntrance::rise, std::nullopt, 0.40);
    auto* layout = new QHBoxLayout(cards);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Equal stretch splits the width evenly, and the top alignment lets each card keep its own
    // height.
    layout->addWidget(words, 1, Qt::AlignTop);
    layout->addWidget(days, 1, Qt::AlignTop);
    return cards;
}

QWidget* HomeView::buildTitleRow()
{
    auto* row = new QWidget;
    auto* title =
        new DSLabel(tr("Последние распознавания"), DSTextStyle::sectionTitle, DSColors::dsInk(), row);
    m_weekCount = new DSLabel({}, row);
    QFont font = KSFont::ksSystem(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.84);
    // Capitals come from the font alone: the label's text keeps the case it was set in.
    font.setCapitalization(QFont::AllUppercase);
    m_weekCount->setExplicitFont(font);
    m_weekCount->setColor(DSColors::dsLabel());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 30, 0, 0);
    layout->addWidget(title, 0, Qt::AlignBaseline);
    layout->addStretch(1);
    layout->addWidget(m_weekCount, 0, Qt::AlignBottom);
    DSEnter::apply(row, DSEntrance::fade, std::nullopt, 0.5);
    return row;
}

QWidget* HomeView::buildContent()
{
    auto* content = new QWidget;
    m_errorBanner = buildErrorBanner();
    m_errorBanner->setParent(content);
    m_recognitions = new RecognitionsList(m_clipboard, content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The banner must stay item 0 and its gap item 1 of this layout, because renderFigures() finds
    // the gap by that index. Anything new belongs after them.
    layout->addWidget(m_errorBanner);
    layout->addSpacing(14);
    layout->addWidget(buildStatCards());
    layout->addWidget(buildTitleRow());
    layout->addSpacing(14);
    layout->addWidget(m_recognitions);
    layout->addStretch(1);
    return content;
}

void HomeView::renderFigures()
{
    // Either model may have been destroyed, as the view does not own them; the figures then stay
    // at their last values.
    if (!m_statistics || !m_monthly) {
        return;
    }
    const std::optional<QString> error = m_statistics->loadError();
    m_errorBanner->setVisible(error.has_value());
    // The banner's gap goes with it.
    if (auto* layout = qobject_cast<QVBoxLayout*>(m_errorBanner->parentWidget()->layout())) {
        // spacerItem() is null if item 1 is not a spacer, and the gap is then left as it is. The
        // gap is 14 px high with an error and 0 without, so the cards move up when the banner
        // goes.
        if (QSpacerItem* gap = layout->itemAt(1)->spacerItem()) {
            gap->changeSize(0, error ? 14 : 0);
            // A layout does not notice a changed spacer by itself; without this call the old gap
            // would stay until something else caused a new layout.
            layout->invalidate();
        }
    }
    m_errorText->setText(error.value_or(QString()));
    m_words->setValue(double(m_monthly->wordsUsed()));
    m_days->setValue(double(m_statistics->daysLeft()));
    m_reset->setText(m_statistics->resetText());
}

void HomeView::renderHistory()
{
    // The time and the records are taken once and used for both the count and the list, so the two
    // cannot disagree about a record right at the edge of the week.
    const QDateTime now = QDateTime::currentDateTime();
    const QList<TranscriptionRecord> records = m_store.records();
    const qsizetype week = RecentRecognitions::weekRecords(records, now).size();
    m_weekCount->setText(tr("%1 за неделю").arg(week));
    m_recognitions->render(records, currentHotkeyLabel(), now, isKeyBound());
}

void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The task is not awaited: showEvent() returns as soon as appear() first suspends, and the
    // loading carries on from the event loop.
    appear();
}

QCoro::Task<> HomeView::appear()
{
    // The view or a model can be destroyed while the coroutine is suspended. These guarded copies
    // live in the coroutine itself, so they can still be tested when members of the view can no
    // longer be read.
    QPointer self(this);
    QPointer<StatisticsViewModel> statistics = m_statistics;
    QPointer<MonthlyDictationStatsViewModel> monthly = m_monthly;
    if (statistics) {
        co_await statistics->refresh();
    }
    // After the wait the view is checked before anything else happens. From here on the local
    // pointer is used and not m_monthly. A missing statistics model skips just its own refresh,
    // and the monthly figures are loaded all the same.
    if (!self || !monthly) {
        co_return;
    }
    co_await monthly->load();
}

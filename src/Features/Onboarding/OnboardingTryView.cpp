/*
 * Builds one trial page and keeps its left column in step with the trial controller. The
 * constructor makes the controller first and lends it to the notes panel and the drawn key, so the
 * page and both widgets work on one trial. The controller's phase and hint signals both lead to
 * followTrial, which reads the status afresh and rewrites the labels and the continue button.
 * Showing the view starts the trial and hiding it ends it, while leaving the page goes through the
 * three callbacks given at construction.
 */
#include "Features/Onboarding/OnboardingTryView.h"

#include "Features/Onboarding/OnboardingNotesPanel.h"
#include "Features/Onboarding/OnboardingTryKeyArt.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbSplit.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/OnboardingKit/OnbTitle.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double kPhraseCardRadius = 12;

// The context is named by hand and must match the one in the QT_TRANSLATE_NOOP marks below: with a
// different context the lookup finds nothing and the source text comes back untranslated.
QString trialText(const char* text)
{
    return QCoreApplication::translate("OnboardingTryView", text);
}

QColor trialHintColor()
{
    return Color::hex(0xC4453C);
}

// The sentence to say, on a pale violet card as wide as its text (it wraps in the column).
class TrialPhraseCard : public QWidget
{
public:
    // The layout hands the label to the card as its child, so the card owns it, and the margins
    // keep the text 16 points from the sides and 12 from the top and bottom of the painted
    // background.
    explicit TrialPhraseCard(const QString& text)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 12, 16, 12);
        auto* label = new DSLabel(text);
        label->setExplicitFont(KSFont::ksSystem(15));
        label->setExtraLineSpacing(5);
        label->setColor(Onb::text());
        label->setWrapping(true);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without this the default pen would draw an outline around the card.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Onb::phrase());
        painter.drawRoundedRect(QRectF(rect()), kPhraseCardRadius, kPhraseCardRadius);
    }
};

} // namespace

// The order matters: makeLeftColumn asks m_trial which kind of trial this is and, through
// makeStatusRow, creates the labels and buttons that followTrial writes to without a null check.
// The controller must therefore exist before the column, and the column before the first
// followTrial.
OnboardingTryView::OnboardingTryView(Kind kind, const QString& keyLabel, quint16 keyCode, bool keyUsesFlags,
                                     OnboardingDictation& dictation, Action onNext, Action onSkip,
                                     Action onBack, QWidget* parent)
    : QWidget(parent), m_onNext(std::move(onNext)), m_onSkip(std::move(onSkip)), m_onBack(std::move(onBack)),
      m_trial(new OnboardingTryController(kind, keyLabel, keyCode, keyUsesFlags, dictation, this))
{
    setObjectName(kind == Kind::dictation ? QStringLiteral("kestro.onboarding.try-dictation")
                                          : QStringLiteral("kestro.onboarding.try-command"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_notes = new OnboardingNotesPanel(*m_trial);
    layout->addWidget(new OnbSplit(makeLeftColumn(keyLabel), m_notes));
    connect(m_trial, &OnboardingTryController::phaseChanged, this, &OnboardingTryView::followTrial);
    connect(m_trial, &OnboardingTryController::hintChanged, this, &OnboardingTryView::followTrial);
    // The signals report changes only, so the starting title, caption and button state are filled
    // in by hand once.
    followTrial();
}

bool OnboardingTryView::showsHint() const
{
    return m_trial->hint().has_value();
}

// Lays the column out from top to bottom and sets m_continue and m_skip on the way, with the
// status row's members set by makeStatusRow. The kind is read once here, so the wording is fixed
// for the life of the view.
QWidget* OnboardingTryView::makeLeftColumn(const QString& keyLabel)
{
    const bool dictation = m_trial->isDictation();
    auto* column = new QWidget;
    column->setFixedWidth(Onb::leftColumn);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(40, 22, 40, 32);
    layout->setSpacing(0);
    auto* back = new OnbBack;
    // A click on the link leaves the keyboard focus where it was, as do clicks on the two buttons
    // below.
    back->setFocusPolicy(Qt::NoFocus);
    connect(back, &OnbBack::clicked, this, [this] { m_onBack(); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addSpacing(40);
    const QString instruction =
        dictation
            ? trialText(QT_TRANSLATE_NOOP(
                            "OnboardingTryView",
                            "Зажмите %1, скажите фразу вслух и отпустите клавишу. Текст появится там, где "
                            "стоит курсор."))
                  .arg(keyLabel)
            : trialText(QT_TRANSLATE_NOOP(
                            "OnboardingTryView",
                            "Текст выделен. Зажмите %1 и скажите команду — Kestro перепишет выделенное."))
                  .arg(keyLabel);
    layout->addWidget(
        new OnbTitle(dictation ? trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "Попробуйте диктовку"))
                               : trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "Теперь — команда")),
                     instruction,
                     dictation ? trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "Шаг 1 из 2"))
                               : trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "Шаг 2 из 2"))));
    layout->addSpacing(20);
    const QString card =
        dictation
            ? trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "«%1»")).arg(OnboardingTryController::phrase())
            : trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "«Сделай короче»"));
    layout->addWidget(new TrialPhraseCard(card), 0, Qt::AlignLeft);
    // The stretch of 1 gives this row the spare height of the column, which holds the buttons at
    // the bottom.
    layout->addWidget(makeStatusRow(), 1, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    m_continue = new OnbPrimaryButton(trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "Продолжить")));
    m_continue->setFocusPolicy(Qt::NoFocus);
    // The phase is asked again at the click, so moving on depends on the trial itself and not only
    // on the button's enabled look.
    connect(m_continue, &OnbPrimaryButton::clicked, this, [this] {
        if (m_trial->phase() == OnboardingTryController::Phase::done) {
            m_onNext();
        }
    });
    m_skip = new OnbTextButton(trialText(QT_TRANSLATE_NOOP("OnboardingTryView", "Пропустить")));
    m_skip->setFocusPolicy(Qt::NoFocus);
    connect(m_skip, &OnbTextButton::clicked, this, [this] { m_onSkip(); });
    buttons->addWidget(m_continue, 1);
    buttons->addWidget(m_skip);
    layout->addLayout(buttons);
    return column;
}

QWidget* OnboardingTryView::makeStatusRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(22);
    m_keyArt = new OnboardingTryKeyArt(*m_trial);
    layout->addWidget(m_keyArt, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_statusTitle = new DSLabel;
    m_statusTitle->setExplicitFont(KSFont::ksSystem(17, QFont::DemiBold));
    m_statusTitle->setColor(Onb::text());
    m_caption = new DSLabel;
    m_caption->setExplicitFont(KSFont::ksSystem(13));
    // The caption wraps in what the column leaves beside the key: 80 for the two side margins of
    // 40, the key's 56 and the gap of 22, so 158 less than the column. The 80 and 22 repeat layout
    // numbers and must change with them.
    m_caption->setWrapping(true, Onb::leftColumn - 80 - OnboardingTryKeyArt::kKeyArtSize.width() - 22);
    // Equal stretches above and below keep the title and caption centred against the key, however
    // many lines the caption takes.
    texts->addStretch(1);
    texts->addWidget(m_statusTitle);
    texts->addWidget(m_caption);
    texts->addStretch(1);
    layout->addLayout(texts);
    return row;
}

void OnboardingTryView::followTrial()
{
    m_statusTitle->setText(m_trial->statusTitle());
    // The hint is read once, so the caption's text and its colour come from the same answer. While
    // there is a hint it takes the place of the usual caption.
    const std::optional<QString> hint = m_trial->hint();
    m_caption->setText(hint.value_or(m_trial->statusCaption()));
    m_caption->setColor(hint ? trialHintColor() : Onb::faint());
    m_continue->setEnabled(m_trial->phase() == OnboardingTryController::Phase::done);
}

void OnboardingTryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag pairs each appear() with one disappear(): a repeated show event does not start the
    // trial twice, and a hide event with no show before it ends nothing.
    if (!m_shown) {
        m_shown = true;
        m_trial->appear();
    }
}

void OnboardingTryView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_shown) {
        m_shown = false;
        m_trial->disappear();
    }
}

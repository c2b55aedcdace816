#include "Features/Onboarding/OnboardingReadyView.h"

#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbBack.h"
#include "Shared/OnboardingKit/OnbLogo.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSTween.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr double kReadyRise = 12;
constexpr double kReadyLogoStartScale = 0.85;

} // namespace

QString OnboardingReadyView::sentence(const QString& hotkeyLabel)
{
    return tr("Удерживайте %1 в любом приложении — текст появится там, где стоит курсор.").arg(hotkeyLabel);
}

OnboardingReadyView::OnboardingReadyView(const QString& hotkeyLabel, std::function<void()> onStart,
                                         std::function<void()> onBack, std::function<void()> onChangeKey,
                                         QWidget* parent)
    : QWidget(parent), m_block(new QWidget), m_logo(new OnbLogo(84)),
      m_sentence(new QLabel(sentence(hotkeyLabel))), m_start(new OnbPrimaryButton(tr("Начать работу  →"))),
      m_fade(new QGraphicsOpacityEffect(m_block)), m_entrance(new DSTween(0, this))
{
    auto* title = new DSLabel(tr("Всё готово."));
    QFont display = Onb::display();
    display.setLetterSpacing(QFont::AbsoluteSpacing, -3.4);
    title->setExplicitFont(display);
    title->setColor(Onb::text());
    // The tight tracking ends the text's advance before the ink of its last glyph.
    title->setFixedSize(title->sizeHint() + QSize(4, 0));

    m_sentence->setFont(KSFont::ksSystem(16));
    QPalette mutedPalette = m_sentence->palette();
    mutedPalette.setColor(QPalette::WindowText, Onb::muted());
    m_sentence->setPalette(mutedPalette);
    m_sentence->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_sentence->setWordWrap(true);
    m_sentence->setTextFormat(Qt::PlainText);
    m_sentence->setFixedWidth(460);

    m_start->setButtonHeight(52);
    m_start->setFullWidth(false);
    connect(m_start, &OnbPrimaryButton::clicked, this, [onStart = std::move(onStart)] { onStart(); });

    auto* block = new QVBoxLayout(m_block);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    m_logo->setShadow(QColor(60, 40, 140, qRound(0.18 * 255)), 12, QPointF(0, 14));
    block->addWidget(m_logo, 0, Qt::AlignHCenter);
    // The shadow's room below the logo counts towards the space above the title.
    block->addSpacing(std::max(0, 32 - m_logo->shadowRoom().bottom()));
    block->addWidget(title, 0, Qt::AlignHCenter);
    block->addSpacing(18);
    block->addWidget(m_sentence, 0, Qt::AlignHCenter);
    block->addSpacing(40);
    block->addWidget(m_start, 0, Qt::AlignHCenter);
    if (onChangeKey) {
        m_changeKey = new OnbTextButton(tr("Сменить клавишу"));
        connect(m_changeKey, &OnbTextButton::clicked, this,
                [onChangeKey = std::move(onChangeKey)] { onChangeKey(); });
        block->addSpacing(16);
        block->addWidget(m_changeKey, 0, Qt::AlignHCenter);
    }
    m_block->setGraphicsEffect(m_fade);

    auto* back = new OnbBack;
    connect(back, &OnbBack::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 22, 40, 36);
    layout->setSpacing(0);
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addStretch(1);
    layout->addWidget(m_block, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(m_entrance, &DSTween::valueChanged, this, &OnboardingReadyView::applyEntrance);
    applyEntrance(0);
}

double OnboardingReadyView::entrance() const
{
    return m_entrance->value();
}

void OnboardingReadyView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    m_entrance->animateTo(1, DSAnimation::spring(0.6, 0.8));
}

// The block rises by moving the free space under it: a margin above of twice the offset shifts a
// centred block by the offset.
void OnboardingReadyView::applyEntrance(double progress)
{
    m_fade->setOpacity(std::clamp(progress, 0.0, 1.0));
    const int offset = qRound(kReadyRise * (1 - progress));
    m_block->setContentsMargins(0, std::max(0, 2 * offset), 0, std::max(0, -2 * offset));
    m_logo->setScale(kReadyLogoStartScale + (1 - kReadyLogoStartScale) * progress);
}

void OnboardingReadyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Color::hex(0xFBF9F5));
}

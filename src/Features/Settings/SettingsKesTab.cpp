#include "Features/Settings/SettingsKesTab.h"

#include "Core/NotificationCenter.h"
#include "Features/Settings/CommandChip.h"
#include "Features/Settings/HelpButton.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Platform/FileRevealer.h"
#include "Services/CodingAgents/Hooks/AgentHooksSetup.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr double kTabEntranceSeconds = 0.4;
constexpr int kStepBadge = 22;

// A step's number on a pale lavender disc.
class StepBadge : public QWidget
{
public:
    explicit StepBadge(int number) : m_number(number) { setFixedSize(kStepBadge, kStepBadge); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor disc = IndicatorStyle::lavender;
        disc.setAlphaF(0.14f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(QRectF(rect()));
        QFont digit = font();
        digit.setPixelSize(12);
        digit.setBold(true);
        painter.setFont(digit);
        painter.setPen(IndicatorStyle::lavender);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

// The modal confirmation of a hook change: the question, the explanation and the list of changes.
bool askHooks(QWidget* parent, const HookConfirmation& shown)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(shown.message);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new DSLabel(shown.message, DSTextStyle::rowLabel, DSColors::dsInk()));
    auto* informative = new DSLabel(shown.informative, DSTextStyle::hint, DSColors::dsSecondary());
    informative->setWrapping(true);
    column->addWidget(informative);
    auto* list = new QPlainTextEdit(shown.list);
    list->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    list->setFont(mono);
    list->setFixedSize(520, 220);
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(shown.accept, QDialogButtonBox::AcceptRole);
    buttons->addButton(QCoreApplication::translate("SettingsKesTab", "Отмена"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

QWidget* trailingRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* widget : widgets) {
        row->addWidget(widget, 0, Qt::AlignVCenter);
    }
    return holder;
}

} // namespace

SettingsKesTab::SettingsKesTab(AgentTabDesktop desktop, QWidget* parent)
    : QWidget(parent), m_desktop(std::move(desktop)), m_brain(m_desktop.settings.brain())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    const QList<QPair<QWidget*, double>> blocks{{buildGuide(), 0},
                                                {buildAgentSection(), 0.05},
                                                {buildMemorySection(), 0.1},
                                                {buildHooksSection(), 0.15},
                                                {buildFooter(), 0.15}};
    for (const auto& [block, delay] : blocks) {
        column->addWidget(block);
        DSEnter::apply(block, DSEntrance::rise, kTabEntranceSeconds, delay);
    }
    column->addStretch(1);
}

QWidget* SettingsKesTab::buildGuide()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(12);
    auto* intro = new DSLabel(
        tr("Kes слушает и говорит, а думает и действует агент на вашем компьютере — Claude Code на "
           "вашей подписке. Kestro за это денег не берёт."),
        DSTextStyle::hint, DSColors::dsSecondary());
    intro->setWrapping(true);
    column->addWidget(intro);
    column->addWidget(buildStep(1, tr("Установите Claude Code"), QString::fromLatin1(installCommand)));
    column->addWidget(buildStep(2, tr("Войдите в аккаунт Claude"), QString::fromLatin1(signInCommand)));
    column->addWidget(
        buildStep(3, tr("Наведите на капсулу Kestro, нажмите кружок >_ и «Начать»"), std::nullopt));
    auto* guideButton = new DSButton(tr("Подробная инструкция"), DSSecondaryButtonStyle{});
    connect(guideButton, &DSButton::clicked, this, [this] { openHelp(QStringLiteral("setup")); });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(guideButton);
    column->addLayout(buttonRow);
    return new DSFormSection(tr("Как подключить"), {content});
}

QWidget* SettingsKesTab::buildStep(int number, const QString& title, const std::optional<QString>& command)
{
    auto* step = new QWidget;
    auto* row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new StepBadge(number), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* label = new DSLabel(title, DSTextStyle::rowLabel, DSColors::dsInk());
    label->setWrapping(true);
    texts->addWidget(label);
    if (command) {
        texts->addWidget(new CommandChip(*command, m_desktop.clipboard));
    }
    row->addLayout(texts, 1);
    return step;
}

QWidget* SettingsKesTab::buildAgentSection()
{
    auto* agentControl = new QWidget;
    m_agentRow = new QHBoxLayout(agentControl);
    m_agentRow->setContentsMargins(0, 0, 0, 0);
    m_agentRow->setSpacing(10);
    m_agentName = new DSLabel;
    m_agentRow->addWidget(m_agentName, 0, Qt::AlignVCenter);

    m_orchestrator = new DSSwitch(m_desktop.settings.orchestratorEnabled());
    connect(m_orchestrator, &DSSwitch::toggled, this, [this](bool on) {
        m_desktop.settings.setOrchestratorEnabled(on);
        notifyChanged();
    });
    m_model =
        new DSSegmented({{false, tr("Как в подписке")}, {true, tr("Быстрее")}}, m_desktop.settings.isFast());
    connect(m_model, &DSSegmented::selectionChanged, this, [this](const QVariant& value) {
        m_desktop.settings.setFast(value.toBool());
        notifyChanged();
    });
    m_chooseAgain = new DSButton(tr("Показать выбор"), DSSecondaryButtonStyle{});
    connect(m_chooseAgain, &DSButton::clicked, this, [this] {
        m_desktop.settings.reset();
        m_brain.reset();
        showAgent();
    });
    showAgent();
    return new DSFormSection(
        tr("Агент"),
        {new DSFormRow(tr("Через что работает Kes"), tr("Агент на вашем компьютере, на вашей подписке"),
                       agentControl),
         new DSFormRow(
             tr("Собеседник и фоновые исполнители"),
             tr("Быстрый собеседник отвечает сразу, а задачи раздаёт исполнителям на выбранном агенте — "
                "несколько параллельно. Выключено — одна сессия на всё. Меняется на лету: разговор и задачи "
                "сохраняются"),
             m_orchestrator),
         new DSFormRow(tr("Модель"), tr("«Быстрее» — Sonnet: короче ожидание, меньше расход лимита"),
                       m_model),
         new DSFormRow(tr("Выбрать заново"),
                       tr("Карточка выбора покажется при следующем нажатии на кружок агента"),
                       m_chooseAgain)});
}

void SettingsKesTab::showAgent()
{
    if (m_brain) {
        m_agentName->setText(KesBrainOption::option(*m_brain).name);
        m_agentName->setTextStyle(DSTextStyle::control);
        m_agentName->setColor(DSColors::dsInk());
    } else {
        m_agentName->setText(tr("Не выбран"));
        m_agentName->setTextStyle(DSTextStyle::hint);
        m_agentName->setColor(DSColors::dsSecondary());
    }
    delete m_agentHelp;
    m_agentHelp = helpButton(m_brain ? KesBrainKinds::rawValue(*m_brain) : QStringLiteral("setup"));
    m_agentRow->addWidget(m_agentHelp, 0, Qt::AlignVCenter);
    m_chooseAgain->setEnabled(m_brain.has_value());
}

QWidget* SettingsKesTab::buildMemorySection()
{
    m_memory = new DSSwitch(m_desktop.settings.memoryEnabled());
    connect(m_memory, &DSSwitch::toggled, this, [this](bool on) {
        m_desktop.settings.setMemoryEnabled(on);
        notifyChanged();
    });
    m_openMemory = new DSButton(tr("Открыть"), DSSecondaryButtonStyle{});
    connect(m_openMemory, &DSButton::clicked, this, [this] {
        // A vault that cannot be made is not reported: the file manager is asked all the same.
        (void)m_desktop.memory.prepare();
        m_desktop.files.reveal(m_desktop.memory.index());
    });
    return new DSFormSection(
        tr("Память"),
        {new DSFormRow(
             tr("Помнить разговоры"),
             tr("Итоги сессий и знания о вас — в папке .md на этом компьютере; её можно открыть в Obsidian"),
             trailingRow({helpButton(QStringLiteral("memory")), m_memory}, 10)),
         new DSFormRow(tr("Папка памяти"),
                       tr("Файлы можно читать и править — Kes увидит изменения в следующей сессии"),
                       m_openMemory)});
}

QWidget* SettingsKesTab::buildHooksSection()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);
    auto* explanation = new DSLabel(
        tr("Агенты в ваших терминалах сами сообщают Kes, что закончили или ждут разрешения — Kes скажет об "
           "этом "
           "и передаст им ваши фразы. Настройки агентов меняются только после вашего подтверждения; рядом "
           "остаётся копия (.kestro-backup)."),
        DSTextStyle::hint, DSColors::dsSecondary());
    explanation->setWrapping(true);
    column->addWidget(explanation);
    for (const HookAgent agent : HookAgents::all()) {
        auto* row = new QHBoxLayout;
        row->addWidget(new DSLabel(HookAgents::title(agent), DSTextStyle::rowLabel, DSColors::dsInk()));
        row->addStretch(1);
        auto* status = new DSLabel(QString(), DSTextStyle::hint, DSColors::dsSecondary());
        row->addWidget(status);
        column->addLayout(row);
        m_hookRows.append({agent, status});
    }
    m_hookMessage = new DSLabel(QString(), DSTextStyle::hint, DSColors::dsSecondary());
    m_hookMessage->setWrapping(true);
    m_hookMessage->hide();
    column->addWidget(m_hookMessage);
    m_disconnectHooks = new DSButton(tr("Отключить"), DSSecondaryButtonStyle{});
    m_connectHooks = new DSButton(tr("Подключить хуки…"), DSSecondaryButtonStyle{});
    connect(m_disconnectHooks, &DSButton::clicked, this, [this] { confirmAndApplyHooks(false); });
    connect(m_connectHooks, &DSButton::clicked, this, [this] { confirmAndApplyHooks(true); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_disconnectHooks);
    buttons->addWidget(m_connectHooks);
    column->addLayout(buttons);
    m_disconnectHooks->setEnabled(false);
    readHookStatuses();
    return new DSFormSection(tr("Хуки агентов"), {content});
}

QString SettingsKesTab::hookStatusText(HookAgent agent) const
{
    for (const auto& [known, label] : m_hookRows) {
        if (known == agent) {
            return label->text();
        }
    }
    return {};
}

void SettingsKesTab::showHookStatuses()
{
    for (const auto& [agent, label] : m_hookRows) {
        HookStatus status{HookStatus::Kind::agentMissing};
        for (const auto& [known, read] : m_hookStatuses) {
            if (known == agent) {
                status = read;
            }
        }
        label->setText(status.text());
        label->setColor(AgentHooksActions::isConnected(status) ? IndicatorStyle::lavender
                                                               : DSColors::dsSecondary());
    }
    m_disconnectHooks->setEnabled(AgentHooksActions::anyConnected(m_hookStatuses));
}

void SettingsKesTab::readHookStatuses()
{
    QCoro::connect(AgentHooksActions::readStatusesInBackground(m_desktop.hooks), this,
                   [this](const AgentHooksActions::Statuses& statuses) {
                       m_hookStatuses = statuses;
                       showHookStatuses();
                   });
}

void SettingsKesTab::confirmAndApplyHooks(bool install)
{
    // The confirmation comes after the plan was read on a worker: a tab closed meanwhile asks
    // nothing, and nothing is changed.
    const AgentHooksActions::Confirm confirm = [tab = QPointer(this),
                                                ask = m_desktop.confirmHooks](const HookConfirmation& shown) {
        if (!tab) {
            return false;
        }
        return ask ? ask(shown) : askHooks(tab->window(), shown);
    };
    m_connectHooks->setEnabled(false);
    QCoro::connect(AgentHooksActions::confirmAndApply(m_desktop.hooks, install,
                                                      AgentHooksSetup::bundledScript(), confirm),
                   this, [this](const std::optional<AgentHooksActions::Outcome>& outcome) {
                       m_connectHooks->setEnabled(true);
                       if (!outcome) {
                           return;
                       }
                       m_hookMessage->setText(outcome->message);
                       m_hookMessage->show();
                       if (outcome->applied) {
                           readHookStatuses();
                       }
                   });
}

QWidget* SettingsKesTab::buildFooter()
{
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(8);
    auto* permissions = new DSButton(tr("Разрешения системы"), DSTextButtonStyle{});
    connect(permissions, &DSButton::clicked, this, [this] { openHelp(QStringLiteral("permissions")); });
    auto* questions = new DSButton(tr("Частые вопросы"), DSTextButtonStyle{});
    connect(questions, &DSButton::clicked, this, [this] { openHelp(QStringLiteral("help")); });
    row->addWidget(new DSLabel(tr("Kes не нажимает кнопки или не видит окно?"), DSTextStyle::hint,
                               DSColors::dsSecondary()));
    row->addWidget(permissions);
    row->addWidget(new DSLabel(QStringLiteral("·"), DSTextStyle::hint, DSColors::dsSecondary()));
    row->addWidget(questions);
    row->addStretch(1);
    return footer;
}

HelpButton* SettingsKesTab::helpButton(const QString& section)
{
    auto* button = new HelpButton(section);
    connect(button, &HelpButton::clicked, this, [this, section] { openHelp(section); });
    return button;
}

void SettingsKesTab::notifyChanged()
{
    m_desktop.notifications.post(QLatin1String(KesBrainSettings::changed));
}

void SettingsKesTab::openHelp(const QString& section)
{
    KesHelp::open(m_desktop.opener, m_desktop.apiBase, section);
}

/*
 * Shows the voice commands held by a view model and redraws them whenever that model signals a
 * change. The error banner sits in the outer layout and survives for the life of the view, while
 * the body below it is emptied and rebuilt on each render. User actions go out through the row
 * callbacks, and their effect returns as a commandsChanged signal that leads back to render. The
 * model is held weakly, so the code that uses it after construction checks that it still exists.
 */
#include "Features/MyStyle/Commands/CommandsTabView.h"

#include "Features/MyStyle/Commands/CommandRow.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"
#include "Shared/Styles/DSStagger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Last position that gets a longer entrance delay of its own, so a long list does not keep its
// lower rows waiting.
constexpr int kStaggerCap = 6;
constexpr int kEmptyMinHeight = 150;

} // namespace

// The body layout and the warning must exist before the first render calls, which write to both.
// Those calls are made by hand because the model may already hold commands or an error from before
// the signals were connected.
CommandsTabView::CommandsTabView(VoiceCommandsViewModel& commands, EditAction onEdit, QWidget* parent)
    : QWidget(parent), m_commands(&commands), m_onEdit(std::move(onEdit))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_warning = buildWarning();
    layout->addWidget(m_warning);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    layout->addLayout(m_body);

    connect(&commands, &VoiceCommandsViewModel::errorMessageChanged, this, &CommandsTabView::renderWarning);
    connect(&commands, &VoiceCommandsViewModel::commandsChanged, this, &CommandsTabView::render);
    connect(&commands, &VoiceCommandsViewModel::isLoadingChanged, this, &CommandsTabView::render);
    renderWarning();
    render();
}

bool CommandsTabView::isWarningShown() const
{
    // Asks for the explicit hidden flag and not isVisible(), which would be false as long as the
    // tab itself is not on screen, even with an error set.
    return !m_warning->isHidden();
}

double CommandsTabView::rowDelay(int index)
{
    // The index is capped before the delay is computed: positions 2 and 3 differ, but position 9
    // is treated as 6 and enters together with it.
    return DSStagger{0.24, 0.09}(std::min(index, kStaggerCap));
}

QWidget* CommandsTabView::buildWarning()
{
    auto* row = new DSSurfaceFrame(DSElevation::control, DSRadius::field, DSColors::dsWarningSoft(), this);
    auto* dot =
        new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsWarningRail(), row);
    dot->setFixedSize(7, 7);
    m_warningText = new DSLabel({}, DSTextStyle::hint, DSColors::dsWarning(), row);
    m_warningText->setWrapping(true);
    auto* retry = new DSButton(tr("Повторить"), DSTextButtonStyle{DSColors::dsText()}, {}, row);
    // The lambda holds its own weak pointer, which turns null when the view model is destroyed. It
    // calls load() directly, so a retry is not held back by the refresh interval that
    // loadIfNeeded() applies.
    connect(retry, &QAbstractButton::clicked, this, [commands = m_commands] {
        if (commands) {
            commands->load();
        }
    });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);
    layout->addWidget(dot);
    layout->addWidget(m_warningText, 1);
    layout->addWidget(retry);
    return row;
}

void CommandsTabView::renderWarning()
{
    const QString message = m_commands ? m_commands->errorMessage() : QString();
    m_warningText->setText(message);
    m_warning->setVisible(!message.isEmpty());
}

void CommandsTabView::render()
{
    // takeAt hands over the layout item but not the widget in it, so the two are disposed of
    // separately. The widget is deleted later because a render can be started from a click on one
    // of these rows, whose handler is then still running. It is hidden at once so that it does not
    // stay on screen until the deletion happens.
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!m_commands) {
        return;
    }
    const QList<CommandRecord> commands = m_commands->commands();
    // The loading row needs both an empty list and a running load. With cached commands present, a
    // reload leaves the list in view.
    if (commands.isEmpty() && m_commands->isLoading()) {
        m_state = QStringLiteral("loading");
        auto* row = new DSSurfaceFrame(DSElevation::row, DSRadius::card, DSColors::dsSurface(), this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(18, 18, 18, 18);
        layout->setSpacing(8);
        layout->addWidget(new ActivitySpinner(12, row));
        layout->addWidget(new DSLabel(tr("Загрузка…"), DSTextStyle::body, DSColors::dsSecondary(), row));
        layout->addStretch(1);
        m_body->addWidget(row);
        return;
    }
    if (commands.isEmpty()) {
        m_state = QStringLiteral("empty");
        auto* empty = new DSSurfaceFrame(DSElevation::card, DSRadius::card, DSColors::dsSurface(), this);
        empty->setMinimumHeight(kEmptyMinHeight);
        auto* symbol = new QLabel(empty);
        symbol->setPixmap(DSIcon::pixmap(QStringLiteral("sparkle"), 22, DSColors::dsBrand(),
                                         devicePixelRatioF(), QFont::Medium));
        auto* layout = new QVBoxLayout(empty);
        layout->setSpacing(8);
        layout->addStretch(1);
        layout->addWidget(symbol, 0, Qt::AlignHCenter);
        layout->addWidget(new DSLabel(tr("Команд пока нет"), DSTextStyle::rowTitle, DSColors::dsInk(), empty),
                          0, Qt::AlignHCenter);
        layout->addWidget(new DSLabel(tr("Добавьте свою — или они появятся сами при первом использовании"),
                                      DSTextStyle::hint, DSColors::dsSecondary(), empty),
                          0, Qt::AlignHCenter);
        layout->addStretch(1);
        DSEnter::apply(empty, DSEntrance::rise, std::nullopt, 0.24);
        m_body->addWidget(empty);
        return;
    }
    m_state = QStringLiteral("list");
    for (int index = 0; index < commands.size(); ++index) {
        // This reference points into the local list, which ends with the method. The lambdas below
        // capture the record by value, so each row keeps its own copy for later clicks.
        const CommandRecord& command = commands.at(index);
        QPointer<VoiceCommandsViewModel> model = m_commands;
        auto* row = new CommandRow(
            command, [this, command] { m_onEdit(command); },
            [model, command] {
                if (model) {
                    model->remove(command);
                }
            },
            [model, command] {
                if (model) {
                    model->toggle(command);
                }
            },
            this);
        if (!m_entered) {
            DSEnter::apply(row, DSEntrance::rise, 0.55, rowDelay(index));
        }
        m_body->addWidget(row);
    }
    // The rows enter once; a reload or a switch redraws them in place.
    m_entered = true;
}

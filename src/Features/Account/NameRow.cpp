/*
 * Drives the editing through the field's focus: the event filter keeps m_focused and, when the
 * focus leaves, calls commit(), which decides whether save() sends anything. While m_focused or
 * m_isSaving is set, a change reported by the view model does not overwrite the field. save() is a
 * coroutine that goes on after commit() has returned and clears the saving state once the answer
 * is in. render() derives the icon and the colours from the two flags and runs after each change
 * of either.
 */
#include "Features/Account/NameRow.h"

#include "Features/Account/AccountViewModel.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Equal to the title width of the sheet's other rows, which is defined separately there.
constexpr int kNameTitleWidth = 120;
constexpr int kIndicatorWidth = 14;

} // namespace

NameRow::NameRow(AccountViewModel& viewModel, QWidget* parent)
    : QWidget(parent), m_viewModel(&viewModel), m_field(new QLineEdit(this)),
      m_indicator(new QStackedWidget(this)), m_pencil(new QLabel(this)),
      m_spinner(new ActivitySpinner(12, this)),
      m_errorLine(new DSLabel({}, DSTextStyle::hint, DSColors::dsDanger(), this))
{
    auto* title = new DSLabel(tr("Имя"), this);
    title->setExplicitFont(KSFont::ksSystem(13, QFont::Medium));
    title->setColor(DSColors::dsInk());
    title->setFixedWidth(kNameTitleWidth);

    // The field takes the focus from a click on the row, not when the sheet opens.
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_field->setFont(KSFont::ksSystem(13));
    m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_field->setPlaceholderText(tr("Как к вам обращаться"));
    m_field->installEventFilter(this);
    // Return only drops the focus; the save then comes from the FocusOut branch of eventFilter(),
    // so it happens once and by the same path as a click elsewhere.
    connect(m_field, &QLineEdit::returnPressed, m_field, [this] { m_field->clearFocus(); });

    m_indicator->setFixedWidth(kIndicatorWidth);
    m_pencil->setAlignment(Qt::AlignCenter);
    // The stack stretches each page to its full size, so the spinner sits centred in a page of its
    // own.
    auto* spinnerSlot = new QWidget(m_indicator);
    auto* spinnerLayout = new QHBoxLayout(spinnerSlot);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // The order of adding fixes the indexes render() selects by: 0 is the pencil, 1 the spinner.
    m_indicator->addWidget(m_pencil);
    m_indicator->addWidget(spinnerSlot);

    auto* line = new QHBoxLayout;
    line->setSpacing(18);
    line->addWidget(title);
    line->addWidget(m_field, 1);
    line->addWidget(m_indicator);

    m_errorLine->setWrapping(true);
    auto* errorRow = new QHBoxLayout;
    errorRow->addStretch(1);
    errorRow->addWidget(m_errorLine);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(6);
    layout->addLayout(line);
    layout->addLayout(errorRow);

    m_field->setText(saved());
    connect(&viewModel, &AccountViewModel::changed, this, [this] {
        // A change skipped here is not lost: commit() or save() puts the saved name into the field
        // when the edit ends.
        if (!m_focused && !m_isSaving) {
            m_field->setText(saved());
        }
    });
    render();
}

// Empty both when no name is set and when the view model is gone.
QString NameRow::saved() const
{
    return m_viewModel ? m_viewModel->userName().value_or(QString()) : QString();
}

void NameRow::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // During a save the field is disabled and must not be given the focus.
    if (m_field->isEnabled()) {
        m_field->setFocus(Qt::MouseFocusReason);
    }
}

bool NameRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        m_focused = true;
        render();
    } else if (watched == m_field && event->type() == QEvent::FocusOut) {
        m_focused = false;
        render();
        commit();
    }
    // The field's events are only observed: the base class returns false, so the field still
    // handles them itself.
    return QWidget::eventFilter(watched, event);
}

void NameRow::commit()
{
    // Trimmed before comparing: with "Anna" saved, " Anna " sends nothing and the field goes back
    // to "Anna".
    const QString trimmed = m_field->text().trimmed();
    if (trimmed == saved() || trimmed.isEmpty()) {
        m_field->setText(saved());
        return;
    }
    // The old error is cleared and the saving state set before save() is called, because a QCoro
    // task starts at once and could finish within the call; set afterwards, the state would never
    // be cleared. The returned task is dropped and runs on without its handle.
    setError(std::nullopt);
    setSaving(true);
    save(trimmed);
}

QCoro::Task<> NameRow::save(QString name)
{
    // The row or the view model may be destroyed during the request, so both are guarded, and
    // after the wait no member is touched until self is checked.
    QPointer self(this);
    QPointer<AccountViewModel> viewModel = m_viewModel;
    if (!viewModel) {
        co_return;
    }
    const auto result = co_await viewModel->updateName(name);
    if (!self) {
        co_return;
    }
    if (result) {
        // Prefers the name the session now holds, which may differ from the typed one; the typed
        // name stays only if the session has none.
        m_field->setText(saved().isEmpty() ? name : saved());
    } else {
        setError(result.error().description());
        m_field->setText(saved());
    }
    setSaving(false);
}

void NameRow::setSaving(bool saving)
{
    m_isSaving = saving;
    // A disabled field cannot take the focus, so no second commit() can come from a loss of focus
    // while a save is running.
    m_field->setEnabled(!saving);
    render();
}

void NameRow::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    m_errorLine->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
}

void NameRow::render()
{
    m_indicator->setCurrentIndex(m_isSaving ? 1 : 0);
    const QColor pencil = m_focused ? DSColors::dsBrand() : DSColors::dsTertiary();
    // Drawn anew on each call, since the colour depends on the focus and the pixel size on the
    // screen's scale.
    m_pencil->setPixmap(
        DSIcon::pixmap(QStringLiteral("pencil"), 11, pencil, devicePixelRatioF(), QFont::Medium));
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Text, m_focused ? DSColors::dsInk() : DSColors::dsText());
    palette.setColor(QPalette::PlaceholderText, DSColors::dsTertiary());
    m_field->setPalette(palette);
    m_errorLine->setVisible(m_error.has_value());
}

/*
 * Collects a message's text and files and hands both over in one signal. Every change of text,
 * files or focus ends in refresh(), which derives the look from the current state, followed by
 * changed() for the owner. Keyboard requests go out as separate signals; an event filter on the
 * field turns its clicks, focus loss and Escape into them. keyboardDone() can be emitted more than
 * once for one release, so its receivers must accept repeats.
 */
#include "Features/AgentIsland/IslandInputBar.h"

#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

IslandInputBar::IslandInputBar(QWidget* parent) : IslandSurface(parent)
{
    setSurface(IslandStyle::alpha(Qt::white, 0.06), 20);
    setMinimumHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 5, 5, 5);
    row->setSpacing(6);
    auto* attach =
        new GhostButton(&IslandSymbols::paperclip, tr("Прикрепить файл — или перетащите его на чёлку"), this);
    connect(attach, &QAbstractButton::clicked, this, &IslandInputBar::attachClicked);
    row->addWidget(attach);
    m_filesStrip = new FilesStrip([this](const QString& path) { removeFile(path); }, this);
    row->addWidget(m_filesStrip);
    m_input = new QLineEdit(this);
    m_input->setMinimumWidth(140);
    m_input->setFrame(false);
    m_input->setFont(islandFont(13));
    m_input->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, IslandStyle::muted());
    m_input->setPalette(palette);
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_input->installEventFilter(this);
    row->addWidget(m_input, 1);
    connect(m_input, &QLineEdit::textChanged, this, [this] {
        refresh();
        emit changed();
    });
    connect(m_input, &QLineEdit::returnPressed, this, &IslandInputBar::submit);
    m_send = new IslandButton({}, this);
    m_send->setCircle(28);
    m_send->setSymbol(&IslandSymbols::arrowUp, 12);
    m_send->setToolTip(tr("Отправить — Enter"));
    connect(m_send, &QAbstractButton::clicked, this, &IslandInputBar::submit);
    row->addWidget(m_send);
    // refresh() uses the strip, the field and the send button, so it can run only once all three
    // exist.
    refresh();
}

void IslandInputBar::add(const QStringList& paths)
{
    for (const QString& path : paths) {
        // Checked against the growing list, so a path given twice in one call is also added once;
        // changed() goes out even when nothing was new.
        if (!m_files.contains(path))
            m_files << path;
    }
    refresh();
    emit changed();
}

void IslandInputBar::removeFile(const QString& path)
{
    m_files.removeAll(path);
    refresh();
    emit changed();
}

bool IslandInputBar::hasText() const
{
    return !m_input->text().isEmpty();
}

bool IslandInputBar::hasContent(const QString& text)
{
    // Empty text gives false. A no-break space is a space separator too and does not count, while
    // a tab is a control character and needs its own test.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c != QLatin1Char('\t') && c.category() != QChar::Separator_Space;
    });
}

bool IslandInputBar::canSend() const
{
    return hasContent(m_input->text()) || !m_files.isEmpty();
}

void IslandInputBar::submit()
{
    // Return reaches this even while the send button is disabled.
    if (!canSend())
        return;
    // Copies, so the message stays intact whatever a receiver does to the bar during the signal.
    const QString text = m_input->text();
    const QStringList files = m_files;
    emit sent(text, files);
    m_input->clear();
    m_files.clear();
    m_input->clearFocus();
    setFocused(false);
    // The keyboard goes back even when the field never had it (the window manager refused).
    emit keyboardDone();
    // A message of files alone, sent without focus, changes neither the text nor the focus flag,
    // so nothing before this has updated the look.
    refresh();
    emit changed();
}

void IslandInputBar::focusField()
{
    m_input->setFocus();
    // The field gets no focus event while its window is inactive, so the flag is set here as well.
    setFocused(true);
    emit wantsKeyboard();
}

void IslandInputBar::releaseField()
{
    if (m_input->hasFocus())
        m_input->clearFocus();
    setFocused(false);
    emit keyboardDone();
}

void IslandInputBar::setFocused(bool focused)
{
    // Callers may repeat a value: clearFocus() already comes here through the event filter before
    // the explicit call that follows it.
    if (focused == m_focused)
        return;
    m_focused = focused;
    if (!focused)
        emit keyboardDone();
    refresh();
    emit changed();
}

void IslandInputBar::refresh()
{
    m_input->setPlaceholderText(m_files.isEmpty() ? tr("Напишите агенту — или просто скажите")
                                                  : tr("Что сделать с файлом?"));
    m_filesStrip->setFiles(m_files);
    const bool sendable = canSend();
    m_send->setEnabled(sendable);
    m_send->setLook({sendable ? IslandStyle::lavender() : IslandStyle::alpha(Qt::white, 0.08),
                     sendable ? QColor(Qt::white) : IslandStyle::off(),
                     Qt::transparent,
                     1,
                     {},
                     sendable ? IslandStyle::alpha(IslandStyle::lavender(), 0.45) : QColor(Qt::transparent)});
    setBorder(m_focused ? IslandStyle::lavender() : IslandStyle::alpha(Qt::white, 0.06), m_focused ? 1.5 : 1);
}

bool IslandInputBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_input)
        return IslandSurface::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit wantsKeyboard();
        break;
    case QEvent::FocusIn:
        setFocused(true);
        break;
    case QEvent::FocusOut:
        setFocused(false);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_input->clearFocus();
            setFocused(false);
            emit keyboardDone();
            // Escape ends here; the other events go on to the field, which still needs them to
            // place the cursor or type.
            return true;
        }
        break;
    default:
        break;
    }
    return IslandSurface::eventFilter(watched, event);
}

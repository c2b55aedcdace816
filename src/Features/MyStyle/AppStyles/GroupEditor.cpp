/*
 * Shows one group and edits it against m_group, the last version taken from the store. Name and
 * prompt are working copies that wait for save; the switch, removals and additions go to the store
 * at once. The store answers with groupsChanged, which refreshes m_group and redraws the switch,
 * tiles and footer but leaves the text fields alone, so typing is not lost. The constructor builds
 * the parts first and calls renderGroup last, because that touches widgets from several of them.
 * The coroutines check after their wait that the editor still exists.
 */
#include "Features/MyStyle/AppStyles/GroupEditor.h"

#include "Features/MyStyle/AppStyles/AddToGroupTile.h"
#include "Features/MyStyle/AppStyles/AppIconTile.h"
#include "Features/MyStyle/AppStyles/AppPicker.h"
#include "Features/MyStyle/AppStyles/AppStylesStore.h"
#include "Features/MyStyle/AppStyles/FlowLayout.h"
#include "Features/MyStyle/AppStyles/InstalledAppsScan.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSRadius.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBadge = 18;
constexpr int kBadgeOffset = 6;
constexpr double kTileRadius = 10;

// An application's tile with the remove badge over its top-trailing corner, shown while the
// pointer is over the tile.
class RemovableTile : public QWidget
{
    // Supplies tr() with the class's own context, as there is no Q_OBJECT here.
    Q_DECLARE_TR_FUNCTIONS(RemovableTile)

public:
    RemovableTile(const AppRef& app, AppIconResolver* icons, std::function<void()> onRemove, QWidget* parent)
        : QWidget(parent)
    {
        // Larger than the tile by the offset, since a child is clipped to its parent and the badge
        // would lose its outer edge.
        setFixedSize(GroupEditor::kTile + kBadgeOffset, GroupEditor::kTile + kBadgeOffset);
        setToolTip(app.name.toHtmlEscaped());
        auto* tile = new AppIconTile(app, GroupEditor::kTile, kTileRadius, icons, this);
        tile->move(0, kBadgeOffset);
        m_badge = new QToolButton(this);
        m_badge->setFixedSize(kBadge, kBadge);
        // The badge's right edge lands at kTile + 6, the widget's own right edge, and its top at
        // 0, 6 above the tile.
        m_badge->move(GroupEditor::kTile - kBadge + kBadgeOffset, 0);
        m_badge->setToolTip(tr("Убрать"));
        m_badge->setAccessibleName(tr("Убрать"));
        m_badge->setCursor(Qt::PointingHandCursor);
        m_badge->setIcon(QIcon(DSIcon::pixmap(QStringLiteral("xmark"), 7, DSColors::dsMuted(),
                                              devicePixelRatioF(), QFont::Bold)));
        // The 9px radius is half of kBadge and makes a circle; change the two together.
        m_badge->setStyleSheet(QStringLiteral("QToolButton { background: white; border-radius: 9px; "
                                              "border: 0.5px solid rgba(27, 26, 32, 31); }"));
        m_badge->setVisible(false);
        QObject::connect(m_badge, &QToolButton::clicked, this, std::move(onRemove));
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QWidget::enterEvent(event);
        m_badge->setVisible(true);
    }

    void leaveEvent(QEvent* event) override
    {
        QWidget::leaveEvent(event);
        m_badge->setVisible(false);
    }

private:
    QToolButton* m_badge;
};

// The trash button of an ordinary group: one click deletes it.
class DeleteGroupButton : public QToolButton
{
    Q_DECLARE_TR_FUNCTIONS(DeleteGroupButton)

public:
    explicit DeleteGroupButton(QWidget* parent) : QToolButton(parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        setToolTip(tr("Удалить группу"));
        setAccessibleName(tr("Удалить группу"));
        // Repaints the button when the pointer enters or leaves, which the underMouse test in
        // paintEvent relies on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    // Does not call the base class, so the style's own button frame is not drawn.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(DSColors::dsDangerSoft());
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        DSIcon::paint(painter, QRectF(rect()), QStringLiteral("trash"), 12, DSColors::dsDanger(),
                      QFont::Medium);
    }
};

DSLabel* heading(const QString& text, QWidget* parent)
{
    return new DSLabel(text, DSTextStyle::labelSmall, DSColors::dsLabel(), parent);
}

} // namespace

GroupEditor::GroupEditor(AppStylesStore& store, const AppStyleGroup& group, AppIconResolver* icons,
                         QStringList applicationFolders, std::function<void()> onDeleted, QWidget* parent)
    : QWidget(parent), m_store(&store), m_group(group), m_icons(icons),
      m_applicationFolders(std::move(applicationFolders)), m_onDeleted(std::move(onDeleted))
{
    auto* card = new DSSurfaceFrame(DSElevation::card, 14, DSColors::dsSurface(), this);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 22, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(buildHeader());
    // buildApps is skipped for the catch-all group, which is why renderApps tests m_apps first.
    if (group.isRest) {
        auto* caption = new DSSurfaceFrame(DSElevation::content, DSRadius::field, DSColors::dsSheet(), card);
        auto* text =
            new DSLabel(tr("Применяется во всех приложениях, которые не входят ни в одну группу."), caption);
        text->setExplicitFont(KSFont::ksSystem(12.5));
        text->setColor(DSColors::dsMuted());
        text->setWrapping(true);
        auto* captionLayout = new QVBoxLayout(caption);
        captionLayout->setContentsMargins(14, 11, 14, 11);
        captionLayout->addWidget(text);
        layout->addWidget(caption);
    } else {
        layout->addWidget(buildApps());
    }
    layout->addWidget(buildPrompt());
    layout->addWidget(buildFooter());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    m_saveShortcut = new QShortcut(QKeySequence::Save, this);
    // The shortcut works while focus is in the editor or a child of it, not across the whole
    // window.
    m_saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_saveShortcut, &QShortcut::activated, this, [this] {
        if (isDirty()) {
            save();
        }
    });
    connect(&store, &AppStylesStore::groupsChanged, this, [this] {
        // When the group has left the store, the last copy is kept until the editor is replaced or
        // the group returns.
        if (const std::optional<AppStyleGroup> current = m_store->group(m_group.id)) {
            m_group = *current;
            renderGroup();
        }
    });
    renderGroup();
}

QWidget* GroupEditor::buildHeader()
{
    auto* header = new QWidget(this);
    m_name = new QLineEdit(m_group.name, header);
    m_name->setFrame(false);
    m_name->setPlaceholderText(tr("Название группы"));
    m_name->setAccessibleName(tr("Название группы"));
    QFont font = KSFont::ksSystem(19, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.19);
    m_name->setFont(font);
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::Text, DSColors::dsInk());
    palette.setColor(QPalette::PlaceholderText, DSColors::dsTertiary());
    palette.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(palette);
    m_name->setEnabled(!m_group.isRest);
    m_switch = new DSSwitch(m_group.isEnabled, header);
    m_switch->setAccessibleName(tr("Группа включена"));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_name, 1);
    if (!m_group.isRest) {
        auto* remove = new DeleteGroupButton(header);
        connect(remove, &QToolButton::clicked, this, [this] { deleteGroup(m_group); });
        m_delete = remove;
        layout->addWidget(remove);
    }
    layout->addWidget(m_switch);
    connect(m_name, &QLineEdit::textChanged, this, &GroupEditor::renderFooter);
    // The switch is saved at once with the stored name and prompt; the working copies stay.
    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        AppStyleGroup copy = m_group;
        copy.isEnabled = !m_group.isEnabled;
        // Puts the switch back to the stored state; it turns when the store publishes the change.
        // Switching off: it is set to on, update stores off, renderGroup sets off, and a refusal
        // publishes on again, which turns it back.
        m_switch->setOn(m_group.isEnabled);
        saveGroup(std::move(copy));
    });
    return header;
}

QWidget* GroupEditor::buildApps()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(heading(tr("Приложения"), section));
    m_appsHolder = new QWidget(section);
    // Starts empty; renderApps fills it once the constructor has built the other parts, and again
    // after each change.
    m_apps = new FlowLayout(10, m_appsHolder);
    layout->addWidget(m_appsHolder);
    return section;
}

QWidget* GroupEditor::buildPrompt()
{
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    layout->addWidget(heading(tr("Стиль текста"), section));
    m_prompt = new DSTextArea(tr("Опишите, как писать текст в этих приложениях: тон, длина, оформление"),
                              m_group.prompt, 120, section);
    layout->addWidget(m_prompt);
    connect(m_prompt, &DSTextArea::textChanged, this, &GroupEditor::renderFooter);
    return section;
}

QWidget* GroupEditor::buildFooter()
{
    auto* footer = new QWidget(this);
    // Holds the footer's height when both parts are hidden, so the card does not jump.
    footer->setMinimumHeight(34);
    m_savedLabel = new QWidget(footer);
    auto* check = new QLabel(m_savedLabel);
    check->setPixmap(
        DSIcon::pixmap(QStringLiteral("checkmark"), 12, DSColors::dsSuccess(), devicePixelRatioF()));
    auto* savedText = new DSLabel(tr("Сохранено"), m_savedLabel);
    savedText->setExplicitFont(KSFont::ksSystem(12));
    savedText->setColor(DSColors::dsSuccess());
    auto* savedLayout = new QHBoxLayout(m_savedLabel);
    savedLayout->setContentsMargins(0, 0, 0, 0);
    savedLayout->setSpacing(5);
    savedLayout->addWidget(check);
    savedLayout->addWidget(savedText);

    m_dirtyBar = new QWidget(footer);
    auto* notice = new DSLabel(tr("Есть несохранённые изменения"), m_dirtyBar);
    notice->setExplicitFont(KSFont::ksSystem(12));
    notice->setColor(DSColors::dsTertiary());
    auto* revert = new DSButton(tr("Отменить"), DSSecondaryButtonStyle{}, {}, m_dirtyBar);
    auto* store = new DSButton(tr("Сохранить"), DSPrimaryButtonStyle{DSButtonSize::compact}, {}, m_dirtyBar);
    auto* dirtyLayout = new QHBoxLayout(m_dirtyBar);
    dirtyLayout->setContentsMargins(0, 0, 0, 0);
    dirtyLayout->setSpacing(8);
    dirtyLayout->addWidget(notice);
    dirtyLayout->addSpacing(6);
    dirtyLayout->addWidget(revert);
    dirtyLayout->addWidget(store);
    connect(revert, &QAbstractButton::clicked, this, &GroupEditor::cancel);
    connect(store, &QAbstractButton::clicked, this, &GroupEditor::save);

    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_savedLabel);
    layout->addStretch(1);
    layout->addWidget(m_dirtyBar);
    return footer;
}

QString GroupEditor::name() const
{
    return m_name->text();
}

void GroupEditor::setName(const QString& name)
{
    m_name->setText(name);
}

QString GroupEditor::prompt() const
{
    return m_prompt->text();
}

void GroupEditor::setPrompt(const QString& prompt)
{
    m_prompt->setText(prompt);
}

bool GroupEditor::isDirty() const
{
    // Exact comparison against the stored group: a trailing space counts as a change, and typing
    // the old text back clears it. The switch and the applications are left out because they are
    // sent to the store as soon as they change.
    return name() != m_group.name || prompt() != m_group.prompt;
}

QStringList GroupEditor::shownApps() const
{
    QStringList ids;
    for (const AppRef& app : m_group.apps) {
        ids.append(app.bundleID);
    }
    // The catch-all group shows no tiles, so the answer is empty even if it holds applications.
    return m_group.isRest ? QStringList() : ids;
}

void GroupEditor::save()
{
    AppStyleGroup copy = m_group;
    const QString trimmed = name().trimmed();
    // A blank name is not saved: the stored one stays and setName puts it back in the field.
    if (!trimmed.isEmpty()) {
        copy.name = trimmed;
    }
    copy.prompt = prompt();
    // The field takes the trimmed form too; with " Work " typed and "Work" stored, isDirty would
    // otherwise stay true.
    setName(copy.name);
    // The store publishes the change before the server answers, so the footer turns clean at once.
    // On refusal m_group returns to the old version while the fields keep the typed text, so it
    // counts as unsaved again.
    saveGroup(std::move(copy));
}

void GroupEditor::cancel()
{
    setName(m_group.name);
    setPrompt(m_group.prompt);
}

QCoro::Task<> GroupEditor::saveGroup(AppStyleGroup group)
{
    QPointer self(this);
    QPointer<AppStylesStore> store = m_store;
    if (!store) {
        co_return;
    }
    // The group is taken by value and lives in the coroutine frame; the wait can outlast the
    // editor, for instance when another group is selected.
    co_await store->update(std::move(group));
    if (!self) {
        co_return;
    }
    m_savedFlash = true;
    renderFooter();
    emit saved();
    // With this as context the timer is dropped if the editor goes first.
    QTimer::singleShot(kSavedFlashMs, this, [this] {
        m_savedFlash = false;
        renderFooter();
    });
}

QCoro::Task<> GroupEditor::deleteGroup(AppStyleGroup group)
{
    QPointer self(this);
    QPointer<AppStylesStore> store = m_store;
    if (!store) {
        co_return;
    }
    // The store removes the group from its list before asking the server, and the tab then swaps
    // the editor, so this one may be gone when the wait ends; the callback is then skipped.
    co_await store->deleteGroup(std::move(group));
    if (self && m_onDeleted) {
        m_onDeleted();
    }
}

void GroupEditor::removeApp(const AppRef& app)
{
    if (m_store) {
        // Not awaited; the tile disappears when the store publishes the shortened group, and comes
        // back if the server refuses.
        m_store->remove(app, m_group.id);
    }
}

void GroupEditor::setPickerOpen(bool open)
{
    // Asking for the state it is in already changes nothing, so callers need not check first.
    if (m_group.isRest || open == isPickerOpen()) {
        return;
    }
    if (!open) {
        m_picker->close();
        return;
    }
    m_picker = new AppPicker(
        *m_store, m_group.id, m_icons, m_applicationFolders, [this] { setPickerOpen(false); },
        [this] {
            setPickerOpen(false);
            // The file dialog blocks in its own event loop; the zero timer lets the picker's
            // callback return and the popup close first.
            QTimer::singleShot(0, this, &GroupEditor::pickOther);
        },
        this);
    m_picker->setWindowFlags(Qt::Popup);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    // A click on the add tile while the list is open only closes it.
    m_picker->setAttribute(Qt::WA_NoMouseReplay);
    const QWidget* anchor = m_addTile ? static_cast<QWidget*>(m_addTile) : this;
    // A popup is placed in screen coordinates: 4 pixels below the add tile, or below the editor
    // when there is no tile yet.
    m_picker->move(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
    m_picker->show();
}

// Any application through its .desktop file; the file is read, never run.
void GroupEditor::pickOther()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Выберите приложение"),
                                     QStringLiteral("/usr/share/applications"), tr("Приложения (*.desktop)"));
    if (path.isEmpty()) {
        return;
    }
    const std::optional<AppRef> app = InstalledAppsScan::appAt(path);
    if (app && m_store) {
        // add is a move: the application also leaves the other groups that hold it.
        m_store->add(*app, m_group.id);
    }
}

void GroupEditor::renderGroup()
{
    m_switch->setOn(m_group.isEnabled);
    renderApps();
    renderFooter();
}

void GroupEditor::renderApps()
{
    if (!m_apps) {
        return;
    }
    while (QLayoutItem* item = m_apps->takeAt(0)) {
        // The add tile survives the redraw; only its layout item is dropped, and it is put back
        // last.
        if (QWidget* widget = item->widget(); widget && widget != m_addTile) {
            // The redraw can start from the badge of one of these tiles, so deletion waits for the
            // event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const AppRef& app : m_group.apps) {
        m_apps->addWidget(new RemovableTile(
            app, m_icons, [this, app] { removeApp(app); }, m_appsHolder));
    }
    if (!m_addTile) {
        m_addTile = new AddToGroupTile(m_appsHolder);
        connect(m_addTile, &QAbstractButton::clicked, this, [this] { setPickerOpen(!isPickerOpen()); });
    }
    m_apps->addWidget(m_addTile);
    // Tells the parent layout that the wanted height may have changed, for example when the tiles
    // wrap to a new row.
    m_appsHolder->updateGeometry();
}

void GroupEditor::renderFooter()
{
    const bool dirty = isDirty();
    m_dirtyBar->setVisible(dirty);
    // New typing during the flash hides the label, so the two parts are not shown together.
    m_savedLabel->setVisible(m_savedFlash && !dirty);
}

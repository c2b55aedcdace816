/*
 * Builds the sheet once in the constructor and afterwards only refreshes its texts: each changed()
 * of the view model runs render(), which reads the values anew and fills the header and the e-mail
 * row. The name row follows the view model by itself. The view model is held by a QPointer that is
 * checked before use, while the URL opener is a plain reference and must outlive the sheet.
 * Closing is left to the caller's callback, which both the header and the sign-out row call.
 */
#include "Features/Account/AccountSheetView.h"

#include "Core/Base/LogCategory.h"
#include "Core/BearerEndpoint.h"
#include "Features/Account/AccountAvatar.h"
#include "Features/Account/AccountValueLabel.h"
#include "Features/Account/AccountViewModel.h"
#include "Features/Account/NameRow.h"
#include "Features/Account/SignOutRow.h"
#include "Platform/UrlOpener.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSSheetHeader.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcAccountSheet, "AccountSheet")

namespace {

// NameRow repeats this width in a constant of its own; change both together, or the titles and
// values of the rows no longer line up.
constexpr int kTitleWidth = 120;
constexpr double kEntranceSeconds = 0.4;

DSLabel* rowTitle(const QString& title, QWidget* parent)
{
    auto* label = new DSLabel(title, parent);
    label->setExplicitFont(KSFont::ksSystem(13, QFont::Medium));
    label->setColor(DSColors::dsInk());
    label->setFixedWidth(kTitleWidth);
    return label;
}

// Installs the layout on the row, which then owns it. The margins and spacing equal those NameRow
// sets for itself, so the rows of the section match.
QHBoxLayout* rowLayout(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(18);
    return layout;
}

} // namespace

AccountSheetView::AccountSheetView(AccountViewModel& viewModel, UrlOpener& urlOpener, Action onClose,
                                   QWidget* parent)
    : QWidget(parent), m_viewModel(&viewModel), m_urlOpener(urlOpener), m_onClose(std::move(onClose))
{
    // buildIdentity() creates m_avatar, m_name and m_email here, and buildEmailRow() below creates
    // m_emailValue. render() uses all four without a null check, so it must not run before both
    // are done.
    auto* header = new DSSheetHeader(tr("Аккаунт"), buildIdentity(), this);
    connect(header, &DSSheetHeader::closeRequested, this, [this] { m_onClose(); });

    m_nameRow = new NameRow(viewModel);
    auto* section = new DSFormSection(tr("Личные данные"),
                                      QList<QWidget*>{m_nameRow, buildEmailRow(), buildPasswordRow()});
    m_signOut = new SignOutRow;
    connect(m_signOut, &SignOutRow::clicked, this, [this] {
        // The pointer is copied to a local because m_onClose() may destroy the sheet, after which
        // no member may be touched. If closing destroys the view model too, the local QPointer
        // turns null and the sign-out is left out.
        QPointer<AccountViewModel> model = m_viewModel;
        m_onClose();
        if (model) {
            model->signOut();
        }
    });

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(26, 22, 26, 26);
    contentLayout->setSpacing(22);
    contentLayout->addWidget(section);
    contentLayout->addWidget(m_signOut);
    // Takes up the spare height, so the rows stay at the top of a tall panel.
    contentLayout->addStretch(1);
    DSEnter::apply(section, DSEntrance::rise, kEntranceSeconds, 0.06);
    DSEnter::apply(m_signOut, DSEntrance::rise, kEntranceSeconds, 0.18);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches the content's background fill on, so this has to come after it;
    // otherwise the content would cover what lies behind the scroll area.
    content->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(scroll, 1);

    // The sheet fills the panel its presenter gives it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The signal reports only later changes, so the first values are filled in by the direct call
    // that follows.
    connect(&viewModel, &AccountViewModel::changed, this, &AccountSheetView::render);
    render();
}

QWidget* AccountSheetView::buildIdentity()
{
    auto* identity = new QWidget;
    m_avatar = new AccountAvatar(identity);
    m_name = new DSLabel({}, identity);
    m_name->setExplicitFont(KSFont::ksSystem(16, QFont::DemiBold));
    m_name->setColor(DSColors::dsInk());
    m_email = new DSLabel({}, DSTextStyle::caption, DSColors::dsSecondary(), identity);
    m_email->setWrapping(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_name);
    texts->addWidget(m_email);

    auto* layout = new QHBoxLayout(identity);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // The avatar keeps room for its shadow below; the texts centre on the square itself.
    layout->addWidget(m_avatar, 0, Qt::AlignTop);
    texts->setContentsMargins(0, 0, 0, AccountAvatar::kShadowRoom);
    layout->addLayout(texts, 1);
    DSEnter::apply(identity, DSEntrance::rise, kEntranceSeconds, 0.04);
    return identity;
}

QWidget* AccountSheetView::buildEmailRow()
{
    auto* row = new QWidget;
    auto* layout = rowLayout(row);
    m_emailValue = new AccountValueLabel(row);
    layout->addWidget(rowTitle(tr("Эл. почта"), row));
    // The value label's size policy ignores its own width hint; the stretch is what gives it all
    // the width the title leaves.
    layout->addWidget(m_emailValue, 1);
    return row;
}

QWidget* AccountSheetView::buildPasswordRow()
{
    auto* row = new QWidget;
    auto* layout = rowLayout(row);
    // A fixed row of eight dots: nothing here knows the password or its length.
    auto* dots = new DSLabel(QStringLiteral("••••••••"), row);
    QFont font = KSFont::ksSystem(13);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.34);
    dots->setExplicitFont(font);
    dots->setColor(DSColors::dsSecondary());
    m_changePassword = new DSButton(tr("Изменить"), DSSecondaryButtonStyle{}, {}, row);
    m_changePassword->setToolTip(tr("Откроет настройки входа в браузере"));
    connect(m_changePassword, &DSButton::clicked, this, &AccountSheetView::openAccountConsole);
    layout->addWidget(rowTitle(tr("Пароль"), row));
    layout->addStretch(1);
    layout->addWidget(dots);
    layout->addWidget(m_changePassword);
    return row;
}

void AccountSheetView::openAccountConsole()
{
    if (!m_viewModel) {
        return;
    }
    const std::optional<QUrl> url = m_viewModel->accountConsoleURL();
    // An absent address fails this check as well, so the URL is dereferenced below only when there
    // is one.
    if (!mayOpen(url)) {
        qCWarning(lcAccountSheet) << "the account page address is not an https address; not opened";
        return;
    }
    // Plain http is in the list because mayOpen() can let through such an address when it points
    // to this machine.
    m_urlOpener.open(*url, {QStringLiteral("https"), QStringLiteral("http")});
}

// The order matters: the presence test comes first because the other two read the value. An empty
// issuer, for example, yields "/account/", which is a valid QUrl but a relative one, and is turned
// down by the second test.
bool AccountSheetView::mayOpen(const std::optional<QUrl>& url)
{
    return url && !url->isRelative() && BearerEndpoint::isTrusted(*url);
}

QString AccountSheetView::shownName() const
{
    return m_name->text();
}

QString AccountSheetView::shownEmail() const
{
    return m_email->text();
}

// An unset e-mail address shows as a dash, an empty one as blank. The header label wraps a long
// address, while the row's label is given the full text and cuts it to its own width.
void AccountSheetView::render()
{
    if (!m_viewModel) {
        return;
    }
    const QString email = m_viewModel->userEmail().value_or(QStringLiteral("—"));
    m_avatar->setInitials(m_viewModel->initials());
    m_name->setText(m_viewModel->displayName());
    m_email->setText(email);
    m_emailValue->setFullText(email);
}

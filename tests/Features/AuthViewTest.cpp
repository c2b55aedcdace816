/*
 * Checks the sign-in screen and its line of legal links through real widgets, with fakes for the
 * login service, the network and the opening of addresses. A change to a fake travels through the
 * view model's delayed signal to the view, which then cross-fades between an idle and a waiting
 * block. Tests therefore go in two steps: changeAndSettle() waits for the signal, and settled()
 * waits for the fade. Widgets are found by object name. The legal line's tests mostly build it
 * alone and compare its drawing, keyboard handling and sizes with expected colours or a plain
 * QLabel.
 */
#include "Features/Auth/AuthView.h"
#include "../Shared/Eventually.h"
#include "FakeLoginController.h"
#include "FakeNetworkReachability.h"
#include "Features/Auth/AuthLegalLine.h"
#include "Features/Auth/AuthViewModel.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString kApiBase = QStringLiteral("https://api.kestro.test");

// The endpoint settings are read once per process: every test here points them at one file.
void useTestEndpoints()
{
    // Both statics last for the whole process: the file is written on the first call only, and the
    // folder stays until the process ends.
    static QTemporaryDir dir;
    static const bool written = [] {
        const QString path = dir.filePath(QStringLiteral("Info.plist"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>KSApiBaseURL</key><string>%1</string></dict></plist>\n")
                       .arg(kApiBase)
                       .toUtf8());
        // Has to be set before anything in the process reads the endpoint settings, as a later
        // value would go unread.
        qputenv("KESTRO_INFO_PLIST", path.toUtf8());
        return true;
    }();
    ASSERT_TRUE(written);
}

// Gives each test a fresh view over fresh fakes; only the endpoint file is shared.
class AuthViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before the view is built, in case building it reads the settings.
        useTestEndpoints();
        viewModel = std::make_unique<AuthViewModel>(auth, network);
        view = std::make_unique<AuthView>(*viewModel, opener, kApiBase);
    }

    // Returns null when there is no child of that name or it has another type, so a test of
    // absence can use it too.
    template <typename T = QWidget>
    T* part(const char* name) const
    {
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    QWidget* idle() const { return part("idleBlock"); }
    QWidget* waiting() const { return part("waitingBlock"); }
    OnbPrimaryButton* mainButton() const { return part<OnbPrimaryButton>("mainButton"); }
    QWidget* banner() const { return part("offlineBanner"); }

    // Both blocks have a child with this name, so the search starts at the block and not at the
    // view.
    DSLabel* errorLine(QWidget* block) const
    {
        return block->findChild<DSLabel*>(QStringLiteral("errorLine"));
    }

    // The blocks are shown once the cross-fade has ended.
    bool settled(bool waitingShown) const
    {
        // Exactly one block must be visible. During the fade both are, so checking only the wanted
        // one would succeed too early.
        return eventually(
            [&] { return waiting()->isVisible() == waitingShown && idle()->isVisible() != waitingShown; });
    }

    // Makes the change and waits until the view model has announced it. The spy is connected
    // before the change so the signal cannot be missed, and the extra turn of the loop delivers
    // the signals of further assignments made in the same change. It does not wait for the fade;
    // that is what settled() is for.
    void changeAndSettle(const std::function<void()>& change)
    {
        QSignalSpy changed(viewModel.get(), &AuthViewModel::changed);
        change();
        ASSERT_TRUE(changed.wait(5000));
        QCoreApplication::processEvents();
    }

    // The order of declaration matters: members are destroyed in reverse, so the view goes before
    // the view model it uses, and both before the fakes.
    FakeLoginController auth;
    FakeNetworkReachability network;
    FakeUrlOpener opener;
    std::unique_ptr<AuthViewModel> viewModel;
    std::unique_ptr<AuthView> view;
};

// The first three flags are set on the fakes. The block shown depends on awaiting alone, and the
// button on being connected and not loading.
struct ScreenCase
{
    const char* name;
    bool connected;
    bool loading;
    bool awaiting;
    bool waitingShown;
    bool buttonEnabled;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class AuthViewStates : public AuthViewTest, public ::testing::WithParamInterface<ScreenCase>
{};

TEST_P(AuthViewStates, ShowsTheBlockButtonAndBannerOfTheState)
{
    const ScreenCase& c = GetParam();
    view->show();
    // For "idle" these assignments repeat values already held. The wait still ends, because the
    // view model announces equal assignments too.
    changeAndSettle([&] {
        network.setConnected(c.connected);
        auth.setLoading(c.loading);
        auth.setAwaitingBrowser(c.awaiting);
    });

    EXPECT_TRUE(settled(c.waitingShown)) << c.name;
    // isEnabled() does not depend on visibility, so this holds even while the button's block is
    // hidden.
    EXPECT_EQ(mainButton()->isEnabled(), c.buttonEnabled) << c.name;
    EXPECT_EQ(banner()->isVisible(), !c.connected) << c.name;
    // These two stay enabled in every state, offline and loading included.
    EXPECT_TRUE(part("reopenButton")->isEnabled()) << c.name;
    EXPECT_TRUE(part("cancelButton")->isEnabled()) << c.name;
    EXPECT_EQ(part("legalLine")->isVisible(), !c.waitingShown) << c.name;
}

INSTANTIATE_TEST_SUITE_P(States, AuthViewStates,
                         ::testing::Values(ScreenCase{"idle", true, false, false, false, true},
                                           ScreenCase{"finishing", true, true, false, false, false},
                                           ScreenCase{"waiting", true, false, true, true, true},
                                           ScreenCase{"offline", false, false, false, false, false},
                                           ScreenCase{"offlineWaiting", false, false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthViewTest, OpensOnTheStateItIsGivenWithoutAFade)
{
    auth.setAwaitingBrowser(true);
    // A second view on the same model, built after the state was set. No wait follows show(), so
    // the right block must be there from the start.
    AuthView waitingView(*viewModel, opener, kApiBase);
    waitingView.show();
    EXPECT_TRUE(waitingView.findChild<QWidget*>(QStringLiteral("waitingBlock"))->isVisible());
    EXPECT_FALSE(waitingView.findChild<QWidget*>(QStringLiteral("idleBlock"))->isVisible());
}

TEST_F(AuthViewTest, ButtonsCallTheViewModel)
{
    view->show();
    QTest::mouseClick(mainButton(), Qt::LeftButton, {}, mainButton()->rect().center());
    EXPECT_EQ(auth.loginCalls(), 1);
    // The next buttons belong to the waiting block, so the fade must be over before they are
    // clicked.
    ASSERT_TRUE(settled(true));

    auto* reopen = part<OnbTextButton>("reopenButton");
    QTest::mouseClick(reopen, Qt::LeftButton, {}, reopen->rect().center());
    // Reopening is simply another start, so it is counted with the first one.
    EXPECT_EQ(auth.loginCalls(), 2);
    auto* cancel = part<QPushButton>("cancelButton");
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    EXPECT_EQ(auth.cancelCalls(), 1);
    EXPECT_TRUE(settled(false));
}

TEST_F(AuthViewTest, ReturnStartsTheBrowserSignInOnlyWhileTheButtonIsEnabled)
{
    view->show();
    // Sent straight to the view, so the key must work without the button being the widget that
    // receives it.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(auth.loginCalls(), 1);

    // Goes to the service directly to bring the idle block back for the next key press.
    changeAndSettle([&] { auth.cancelLogin(); });
    ASSERT_TRUE(settled(false));
    QTest::keyClick(mainButton(), Qt::Key_Enter);
    EXPECT_EQ(auth.loginCalls(), 2);

    // Two changes in one step: the block returns to idle, but without a network its button stays
    // disabled.
    changeAndSettle([&] {
        auth.cancelLogin();
        network.setConnected(false);
    });
    ASSERT_TRUE(settled(false));
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(auth.loginCalls(), 2) << "offline: the main button is disabled";
}

TEST_F(AuthViewTest, MainButtonIsTheFocusedDefaultAndNamedAfterItsTitle)
{
    EXPECT_EQ(view->focusProxy(), mainButton());
    EXPECT_EQ(mainButton()->accessibleName(), QStringLiteral("Войти через браузер  ↗"));
    EXPECT_EQ(mainButton()->text(), QStringLiteral("Войти через браузер  ↗"));
    view->show();
    // Asks for the focus widget inside this window, which is set whether or not the window is
    // active.
    EXPECT_EQ(view->focusWidget(), mainButton());
}

TEST_F(AuthViewTest, FocusedWindowSignsInOnReturnAndGetsTheFocusBackAfterEachTurn)
{
    view->show();
    view->activateWindow();
    // QApplication::focusWidget() is null until the window is active, so the checks that follow
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    ASSERT_EQ(QApplication::focusWidget(), mainButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(auth.loginCalls(), 1);
    ASSERT_TRUE(settled(true));

    // The browser answered: busy finishing (button disabled), then failed.
    changeAndSettle([&] {
        auth.setAwaitingBrowser(false);
        auth.setLoading(true);
    });
    ASSERT_TRUE(settled(false));
    changeAndSettle([&] {
        auth.setLoading(false);
        auth.setAuthError(QStringLiteral("Сервер не вернул callback URL."));
    });
    // The button is enabled again, and the view must return the focus to it without a click;
    // otherwise Return would reach nothing.
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == mainButton(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(auth.loginCalls(), 2);
}

TEST_F(AuthViewTest, ErrorIsPlainTextInWhicheverBlockIsShownAndSurvivesCancel)
{
    view->show();
    // The markup must come back character for character, as a server's message may contain
    // anything.
    changeAndSettle([&] { auth.setAuthError(QStringLiteral("<b>x</b>")); });
    EXPECT_TRUE(errorLine(idle())->isVisible());
    EXPECT_EQ(errorLine(idle())->text(), QStringLiteral("<b>x</b>"));

    // Both are set in one change, so the message must appear in the block that is fading in.
    changeAndSettle([&] {
        auth.setAwaitingBrowser(true);
        auth.setAuthError(QStringLiteral("HTTP 400: <i>bad</i> request"));
    });
    ASSERT_TRUE(settled(true));
    EXPECT_TRUE(errorLine(waiting())->isVisible());
    EXPECT_EQ(errorLine(waiting())->text(), QStringLiteral("HTTP 400: <i>bad</i> request"));

    QTest::mouseClick(part("cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(settled(false));
    EXPECT_TRUE(errorLine(idle())->isVisible()) << "cancelling keeps the message";

    QTest::mouseClick(mainButton(), Qt::LeftButton, {}, mainButton()->rect().center());
    ASSERT_TRUE(settled(true));
    EXPECT_FALSE(errorLine(waiting())->isVisible()) << "a new start clears it";
}

TEST_F(AuthViewTest, AnAddressToOpenByHandIsShownWithACopyButtonUntilANewStart)
{
    view->show();
    // Without an address nothing of it is made: the sign-in screen's first picture waits for none of it.
    EXPECT_FALSE(part<QLineEdit>("manualAddress"));
    EXPECT_FALSE(part("copyAddressButton"));

    // The query holds an escaped slash, so the field and the clipboard are compared in the fully
    // encoded form, where %2F has to survive.
    const QUrl address(QStringLiteral("https://id.kestro.test/auth?client_id=kestro&state=a%2Fb"));
    changeAndSettle([&] {
        auth.setAuthError(QStringLiteral("Не удалось открыть окно авторизации."));
        auth.setManualSignInURL(address);
    });
    auto* field = part<QLineEdit>("manualAddress");
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->text(), address.toString(QUrl::FullyEncoded));

    // Emptied first, so that text left from elsewhere cannot pass for the copied address.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(part("copyAddressButton"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address.toString(QUrl::FullyEncoded));

    QTest::mouseClick(mainButton(), Qt::LeftButton, {}, mainButton()->rect().center());
    ASSERT_TRUE(settled(true));
    EXPECT_FALSE(field->isVisibleTo(view.get())) << "a new start withdraws the address";
}

// The window has a fixed size: with the browser's failure and the address to copy both shown, the
// error and the lines around the address are drawn whole, and the terms line stays in the window.
TEST_F(AuthViewTest, TheBrowsersFailureAndTheAddressFitTheWindowUnclipped)
{
    view->show();
    changeAndSettle([&] {
        auth.setAuthError(
            QStringLiteral("Не удалось открыть браузер. Откройте адрес ниже в любом браузере."));
        auth.setManualSignInURL(QUrl(QStringLiteral("https://id.kestro.test/auth?client_id=kestro")));
    });
    // The field's parent holds the lines around the address; the idle block's error line is added
    // to the same list.
    QWidget* address = part("manualAddress")->parentWidget();
    ASSERT_TRUE(address->isVisible());
    QList<DSLabel*> lines = address->findChildren<DSLabel*>();
    lines.append(errorLine(idle()));
    for (const DSLabel* line : lines) {
        // Hidden lines take no part in the layout, so their size says nothing.
        if (!line->isVisible())
            continue;
        // A label lower than the height its text needs at its actual width would be cut off.
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
    }
    const QWidget* legal = part("legalLine");
    // The point is the line's lower edge, translated into the view's coordinates.
    EXPECT_LE(legal->mapTo(view.get(), QPoint(0, legal->height())).y(), view->height());

    // With the error gone and the address still set, the hint takes over the explanation.
    changeAndSettle([&] { auth.setAuthError(std::nullopt); });
    EXPECT_TRUE(part("manualAddressHint")->isVisible()) << "without an error the address says what to do";
}

TEST_F(AuthViewTest, LongErrorWrapsWithinTheLeadWidth)
{
    view->show();
    changeAndSettle([&] {
        auth.setAuthError(
            QStringLiteral("Это аккаунт сотрудника Kestro — в приложение с ним не войти. Войдите под "
                           "обычным аккаунтом, а раздел сотрудника откройте на сайте."));
    });
    DSLabel* error = errorLine(idle());
    EXPECT_LE(error->width(), 400);
    // A single line would be about as high as the font; the extra pixel allows for rounding.
    EXPECT_GT(error->height(), error->fontMetrics().height() + 1) << "more than one line";
}

// What the reader sees: the words of the two links without their targets or brackets.
const QString kLegalText = QStringLiteral("Продолжая, вы принимаете Условия и Политику конфиденциальности");

QPoint centreOf(const QRectF& bounds)
{
    return bounds.center().toPoint();
}

// A plain label of the same text and font: Qt's own word wrapping, the measure of the line's.
std::unique_ptr<QLabel> referenceLabel(const AuthLegalLine& line)
{
    // Built from the line's present text, font and margins, so it must be made after those are
    // changed.
    auto label = std::make_unique<QLabel>(line.shownText());
    label->setFont(line.font());
    label->setWordWrap(true);
    label->setContentsMargins(line.contentsMargins());
    return label;
}

TEST_F(AuthViewTest, LegalLinksPointAtTheServerAndOpenWhenClicked)
{
    view->show();
    // Lets the layout finish, so that the link bounds read below are the final ones.
    QCoreApplication::processEvents();
    auto* legal = part<AuthLegalLine>("legalLine");
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(legal->shownText(), kLegalText);
    EXPECT_EQ(legal->linkTargets(), QStringList({kApiBase + "/terms", kApiBase + "/privacy"}));

    // A link broken over lines has several rectangles; here the first of each is enough to aim at.
    const QRectF terms = legal->linkBounds(0).front();
    const QRectF privacy = legal->linkBounds(1).front();
    EXPECT_LT(terms.right(), privacy.left()) << "the terms come first on the line";
    QTest::mouseMove(legal, centreOf(terms));
    EXPECT_TRUE(eventually([&] { return legal->cursor().shape() == Qt::PointingHandCursor; }));
    // x = 2 is on the opening words, at the height of the first link, so only the horizontal place
    // differs.
    QTest::mouseMove(legal, QPoint(2, int(terms.center().y())));
    EXPECT_TRUE(eventually([&] { return legal->cursor().shape() == Qt::ArrowCursor; }))
        << "the words before the links are no link";

    QTest::mouseClick(legal, Qt::LeftButton, {}, QPoint(2, int(terms.center().y())));
    EXPECT_TRUE(opener.openedUrls().isEmpty());
    QTest::mouseClick(legal, Qt::LeftButton, {}, centreOf(terms));
    // The right click stands between the two left ones: had it opened anything, the list below
    // would hold three entries.
    QTest::mouseClick(legal, Qt::RightButton, {}, centreOf(privacy));
    QTest::mouseClick(legal, Qt::LeftButton, {}, centreOf(privacy));
    EXPECT_EQ(opener.openedUrls(), QList<QUrl>({QUrl(kApiBase + "/terms"), QUrl(kApiBase + "/privacy")}));

    // A press on one link let go over the other follows neither.
    QTest::mousePress(legal, Qt::LeftButton, {}, centreOf(terms));
    QTest::mouseRelease(legal, Qt::LeftButton, {}, centreOf(privacy));
    EXPECT_EQ(opener.openedUrls().size(), 2);
}

// Regular at 12 points in the faint colour, the two links tinted in the link colour: the pixels a
// glyph covers whole are drawn in exactly those colours, each only where its text is.
TEST(AuthLegalLine, IsDrawnFaintWithItsTwoLinksTinted)
{
    FakeUrlOpener opener;
    AuthLegalLine legal(opener, kApiBase);
    EXPECT_EQ(legal.font(), KSFont::ksSystem(12));
    legal.resize(legal.sizeHint());
    // On a white opaque ground, pixels at a glyph's soft edge are blends and match neither colour;
    // only fully covered ones are counted.
    QImage picture(legal.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    legal.render(&picture);

    const QRgb faint = Onb::faint().rgb();
    const QRgb link = Onb::link().rgb();
    QList<QRectF> links = legal.linkBounds(0) + legal.linkBounds(1);
    // Four counters, one for each colour inside and outside the link bounds. The comparison adds 1
    // when the pixel is exactly that colour and 0 otherwise.
    int faintInLinks = 0;
    int linkInLinks = 0;
    int faintElsewhere = 0;
    int linkElsewhere = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const bool inLink = std::any_of(links.begin(), links.end(), [&](const QRectF& bounds) {
                // Tests the pixel's centre, so pixel (10, 4) is looked up as (10.5, 4.5) and one
                // on a border falls clearly to one side.
                return bounds.contains(QPointF(x + 0.5, y + 0.5));
            });
            (inLink ? faintInLinks : faintElsewhere) += pixel == faint;
            (inLink ? linkInLinks : linkElsewhere) += pixel == link;
        }
    }
    EXPECT_GT(linkInLinks, 0);
    EXPECT_GT(faintElsewhere, 0);
    // The zero checks carry the rule that neither colour strays into the other's text; the two
    // above show that both were drawn at all.
    EXPECT_EQ(faintInLinks, 0);
    EXPECT_EQ(linkElsewhere, 0);
}

TEST(AuthLegalLine, MarkdownLinksBecomeLinkedRangesOfLiteralText)
{
    const auto shown = AuthLegalLine::readLinks(
        QStringLiteral("A <b>[Условия](https://x.test/terms?a=1&b=\"2\") и [B](https://x.test/privacy)"));
    ASSERT_TRUE(shown.has_value());
    // Each range is start, length and target in the shown text. "A <b>" is 5 characters, so the
    // first link starts at 5 with length 7; 3 more for the joining word and its spaces put the
    // second at 15. The tag, the quotes and the ampersand stay literal.
    const AuthLegalLine::Shown expected{
        QStringLiteral("A <b>Условия и B"),
        {{5, 7, QStringLiteral("https://x.test/terms?a=1&b=\"2\"")},
         {15, 1, QStringLiteral("https://x.test/privacy")}},
    };
    EXPECT_EQ(*shown, expected) << shown->text.toStdString();
}

TEST(AuthLegalLine, UnreadableTemplateIsShownAsPlainText)
{
    // One template never closes its target and the other has a closing bracket without an opening
    // one; both give no result instead of a partial one.
    EXPECT_FALSE(AuthLegalLine::readLinks(QStringLiteral("[Условия](https://x.test/terms")));
    EXPECT_FALSE(AuthLegalLine::readLinks(QStringLiteral("Условия] и [x](https://x.test)")));

    FakeUrlOpener opener;
    // A base address with a space cannot be a link target.
    AuthLegalLine legal(opener, QStringLiteral("https://x.test/a b"));
    // The fallback shows the source text as it is, brackets included, so nothing of the sentence
    // is lost.
    EXPECT_EQ(legal.shownText(), AuthLegalLine::sourceText(QStringLiteral("https://x.test/a b")));
    EXPECT_TRUE(legal.linkTargets().isEmpty());
    EXPECT_EQ(legal.focusPolicy(), Qt::NoFocus) << "nothing to reach with Tab";
}

TEST(AuthLegalLine, OnlyWebAddressesAreOpened)
{
    FakeUrlOpener opener;
    AuthLegalLine legal(opener, QStringLiteral("file:///etc"));
    for (const QString& target : legal.linkTargets()) {
        // Emits the signal itself, so the outcome rests on what handles the target and not on
        // hitting the link with the mouse.
        emit legal.linkActivated(target);
    }
    EXPECT_TRUE(opener.openedUrls().isEmpty());
}

// Tab reaches each link in turn before it leaves the line, Shift+Tab comes back to the last one,
// and Enter or Space follows the link reached.
TEST(AuthLegalLine, LinksAreReachedWithTabAndFollowedWithEnterOrSpace)
{
    FakeUrlOpener opener;
    // Declared after the opener, so the window and the line in it are destroyed first. The fields
    // on either side give Tab somewhere to come from and to go to.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* legal = new AuthLegalLine(opener, kApiBase);
    auto* after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(legal);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::TabFocusReason);

    // Arriving by Tab selects the first link, which is why the Return that follows opens the
    // terms.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), legal);
    QTest::keyClick(legal, Qt::Key_Return);
    QTest::keyClick(legal, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), legal) << "the second link is still on the line";
    QTest::keyClick(legal, Qt::Key_Space);
    QTest::keyClick(legal, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Coming back from behind selects the last link, so Enter opens the privacy page a second time
    // and the list ends with it twice.
    QTest::keyClick(after, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), legal);
    QTest::keyClick(legal, Qt::Key_Enter);
    EXPECT_EQ(opener.openedUrls(), QList<QUrl>({QUrl(kApiBase + "/terms"), QUrl(kApiBase + "/privacy"),
                                                QUrl(kApiBase + "/privacy")}));
}

// The line's height at each width, and its size hints, in each look: those of a plain label of the
// same text and font. The preferred width holds the text on one line; at the minimum one no word
// runs past the edge.
TEST(AuthLegalLine, HeightsAndHintsAreThoseOfTheTextWrappedInItsLook)
{
    FakeUrlOpener opener;
    struct Look
    {
        const char* name;
        std::function<void(AuthLegalLine&)> apply;
    };
    // Each look changes one thing that affects the measurements; the first changes nothing and is
    // the base for comparison.
    const std::vector<Look> looks = {
        {"as built", [](AuthLegalLine&) {}},
        {"larger font", [](AuthLegalLine& line) { line.setFont(KSFont::ksSystem(20)); }},
        {"margins", [](AuthLegalLine& line) { line.setContentsMargins(30, 12, 30, 12); }},
    };
    // The last two are the extremes: no width at all, and one so large that the text stays on a
    // single line.
    const QList<int> widths = {180, 260, 340, 0, QWIDGETSIZE_MAX};
    AuthLegalLine asBuilt(opener, kApiBase);
    for (const auto& [name, apply] : looks) {
        AuthLegalLine legal(opener, kApiBase);
        // Measures everything once before the look is applied, so that a result kept from the old
        // font or margins would show up below.
        for (const int width : widths) {
            legal.heightForWidth(width);
        }
        legal.sizeHint();
        apply(legal);
        // Taken after apply(), so that the label has the same font and margins as the line.
        const std::unique_ptr<QLabel> reference = referenceLabel(legal);
        for (const int width : widths) {
            EXPECT_EQ(legal.heightForWidth(width), reference->heightForWidth(width))
                << name << " at " << width;
        }
        const int oneLine = legal.heightForWidth(QWIDGETSIZE_MAX);
        const QSize preferred = legal.sizeHint();
        const QSize minimum = legal.minimumSizeHint();
        EXPECT_EQ(preferred.height(), oneLine) << name;
        EXPECT_EQ(minimum.height(), oneLine) << name;
        EXPECT_EQ(legal.heightForWidth(preferred.width()), oneLine) << name;
        // Two pixels less must already wrap, which shows that the preferred width is no wider than
        // the text needs.
        EXPECT_GT(legal.heightForWidth(preferred.width() - 2), oneLine) << name;
        EXPECT_EQ(minimum.width(), reference->minimumSizeHint().width()) << name;

        // Laid out at its narrowest, where a word too wide for the line would stick out.
        legal.resize(minimum.width(), legal.heightForWidth(minimum.width()));
        for (int link = 0; link < legal.linkTargets().size(); ++link) {
            for (const QRectF& bounds : legal.linkBounds(link)) {
                // QRect::right() is left + width - 1 while QRectF's is left + width, so the 1
                // brings both to the same edge.
                EXPECT_LE(bounds.right(), legal.contentsRect().right() + 1) << name;
            }
        }
        // A look that left the size hint as it was would make the comparisons above prove nothing
        // about it.
        if (std::string(name) != "as built") {
            EXPECT_NE(preferred, asBuilt.sizeHint()) << name;
        }
    }
}

TEST_F(AuthViewTest, BannerStandsCentredAtTheTopOverBothColumns)
{
    view->show();
    changeAndSettle([&] { network.setConnected(false); });
    ASSERT_TRUE(banner()->isVisible());
    EXPECT_EQ(banner()->y(), AuthView::kBannerTop);
    // Measured against the whole view, 1080 / 2 = 540, and not against one column; the 1 allows
    // for rounding.
    EXPECT_NEAR(banner()->geometry().center().x(), view->width() / 2, 1);
    EXPECT_EQ(banner()->height(), 26);

    changeAndSettle([&] { network.setConnected(true); });
    // Checked straight after the change was announced, with no wait for an animation.
    EXPECT_FALSE(banner()->isVisible()) << "removed at once";
}

TEST_F(AuthViewTest, PinsItsWindowAndGivesTheIllustrationItsWidth)
{
    view->show();
    EXPECT_EQ(view->size(), QSize(1080, 716));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(view->minimumSize(), view->maximumSize());
    EXPECT_EQ(part("illustration")->width(), AuthView::kIllustrationWidth);
    // The left column gets all the width that the illustration leaves, with no gap between them.
    EXPECT_EQ(part("leftColumn")->width(), 1080 - AuthView::kIllustrationWidth);
}

// Records whether the other block was still on screen when the watched one appeared.
class AppearanceWatch : public QObject
{
public:
    // Both widgets are borrowed and must outlive the watch's use of them; Qt drops the filter when
    // the watch is destroyed.
    AppearanceWatch(QWidget* watched, QWidget* other) : m_other(other) { watched->installEventFilter(this); }
    bool otherWasVisible = false;
    bool appeared = false;

protected:
    // Sees the event before the watched widget does, and returns false so that the widget still
    // handles it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            appeared = true;
            otherWasVisible = m_other->isVisible();
        }
        return false;
    }

private:
    QWidget* m_other;
};

TEST_F(AuthViewTest, SwitchingBlocksCrossFades)
{
    view->show();
    // With reduced motion on there would be no fade to observe, so this has to hold first.
    ASSERT_FALSE(DSReduceMotion::instance().isOn());
    // Installed after the view is shown and before the change, so the one appearance it records is
    // the switch.
    AppearanceWatch watch(waiting(), idle());
    changeAndSettle([&] { auth.setAwaitingBrowser(true); });
    EXPECT_TRUE(settled(true));
    EXPECT_TRUE(watch.appeared);
    EXPECT_TRUE(watch.otherWasVisible) << "the blocks overlap while they fade";
}

TEST_F(AuthViewTest, ReducedMotionSwitchesAtOnce)
{
    // The setting is shared by the whole process, so it is set before the view is shown and
    // cleared at the end; left on, it would stop the cross-fade test.
    DSReduceMotion::instance().setOverride(true);
    view->show();
    changeAndSettle([&] { auth.setAwaitingBrowser(true); });
    // settled() is left out on purpose of the check: the switch must be complete once the change
    // has been delivered.
    EXPECT_TRUE(waiting()->isVisible());
    EXPECT_FALSE(idle()->isVisible());
    DSReduceMotion::instance().setOverride(std::nullopt);
}

} // namespace

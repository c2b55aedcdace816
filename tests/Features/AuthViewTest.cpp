#include "Features/Auth/AuthView.h"
#include "../Shared/Eventually.h"
#include "FakeLoginController.h"
#include "FakeNetworkReachability.h"
#include "Features/Auth/AuthLegalLine.h"
#include "Features/Auth/AuthViewModel.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/OnbPrimaryButton.h"
#include "Shared/OnboardingKit/OnbTextButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

const QString kApiBase = QStringLiteral("https://api.kestro.test");

// The endpoint settings are read once per process: every test here points them at one file.
void useTestEndpoints()
{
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
        qputenv("KESTRO_INFO_PLIST", path.toUtf8());
        return true;
    }();
    ASSERT_TRUE(written);
}

class AuthViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestEndpoints();
        viewModel = std::make_unique<AuthViewModel>(auth, network);
        view = std::make_unique<AuthView>(*viewModel, opener, kApiBase);
    }

    template <typename T = QWidget>
    T* part(const char* name) const
    {
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    QWidget* idle() const { return part("idleBlock"); }
    QWidget* waiting() const { return part("waitingBlock"); }
    OnbPrimaryButton* mainButton() const { return part<OnbPrimaryButton>("mainButton"); }
    QWidget* banner() const { return part("offlineBanner"); }

    DSLabel* errorLine(QWidget* block) const
    {
        return block->findChild<DSLabel*>(QStringLiteral("errorLine"));
    }

    // The blocks are shown once the cross-fade has ended.
    bool settled(bool waitingShown) const
    {
        return eventually(
            [&] { return waiting()->isVisible() == waitingShown && idle()->isVisible() != waitingShown; });
    }

    void changeAndSettle(const std::function<void()>& change)
    {
        QSignalSpy changed(viewModel.get(), &AuthViewModel::changed);
        change();
        ASSERT_TRUE(changed.wait(5000));
        QCoreApplication::processEvents();
    }

    FakeLoginController auth;
    FakeNetworkReachability network;
    FakeUrlOpener opener;
    std::unique_ptr<AuthViewModel> viewModel;
    std::unique_ptr<AuthView> view;
};

struct ScreenCase
{
    const char* name;
    bool connected;
    bool loading;
    bool awaiting;
    bool waitingShown;
    bool buttonEnabled;
};

class AuthViewStates : public AuthViewTest, public ::testing::WithParamInterface<ScreenCase>
{};

TEST_P(AuthViewStates, ShowsTheBlockButtonAndBannerOfTheState)
{
    const ScreenCase& c = GetParam();
    view->show();
    changeAndSettle([&] {
        network.setConnected(c.connected);
        auth.setLoading(c.loading);
        auth.setAwaitingBrowser(c.awaiting);
    });

    EXPECT_TRUE(settled(c.waitingShown)) << c.name;
    EXPECT_EQ(mainButton()->isEnabled(), c.buttonEnabled) << c.name;
    EXPECT_EQ(banner()->isVisible(), !c.connected) << c.name;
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
    ASSERT_TRUE(settled(true));

    auto* reopen = part<OnbTextButton>("reopenButton");
    QTest::mouseClick(reopen, Qt::LeftButton, {}, reopen->rect().center());
    EXPECT_EQ(auth.loginCalls(), 2);
    auto* cancel = part<QPushButton>("cancelButton");
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    EXPECT_EQ(auth.cancelCalls(), 1);
    EXPECT_TRUE(settled(false));
}

TEST_F(AuthViewTest, ReturnStartsTheBrowserSignInOnlyWhileTheButtonIsEnabled)
{
    view->show();
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(auth.loginCalls(), 1);

    changeAndSettle([&] { auth.cancelLogin(); });
    ASSERT_TRUE(settled(false));
    QTest::keyClick(mainButton(), Qt::Key_Enter);
    EXPECT_EQ(auth.loginCalls(), 2);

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
    EXPECT_EQ(view->focusWidget(), mainButton());
}

TEST_F(AuthViewTest, FocusedWindowSignsInOnReturnAndGetsTheFocusBackAfterEachTurn)
{
    view->show();
    view->activateWindow();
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
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == mainButton(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(auth.loginCalls(), 2);
}

TEST_F(AuthViewTest, ErrorIsPlainTextInWhicheverBlockIsShownAndSurvivesCancel)
{
    view->show();
    changeAndSettle([&] { auth.setAuthError(QStringLiteral("<b>x</b>")); });
    EXPECT_TRUE(errorLine(idle())->isVisible());
    EXPECT_EQ(errorLine(idle())->text(), QStringLiteral("<b>x</b>"));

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
    QWidget* address = part("manualAddress")->parentWidget();
    ASSERT_TRUE(address->isVisible());
    QList<DSLabel*> lines = address->findChildren<DSLabel*>();
    lines.append(errorLine(idle()));
    for (const DSLabel* line : lines) {
        if (!line->isVisible())
            continue;
        EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString();
    }
    const QWidget* legal = part("legalLine");
    EXPECT_LE(legal->mapTo(view.get(), QPoint(0, legal->height())).y(), view->height());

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
    EXPECT_GT(error->height(), error->fontMetrics().height() + 1) << "more than one line";
}

TEST_F(AuthViewTest, LegalLinksPointAtTheServerAndOpenThroughTheUrlOpener)
{
    auto* legal = part<AuthLegalLine>("legalLine");
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(legal->textFormat(), Qt::RichText);
    EXPECT_EQ(legal->linkTargets(), QStringList({kApiBase + "/terms", kApiBase + "/privacy"}));
    EXPECT_FALSE(legal->openExternalLinks());

    for (const QString& target : legal->linkTargets()) {
        emit legal->linkActivated(target);
    }
    EXPECT_EQ(opener.openedUrls(), QList<QUrl>({QUrl(kApiBase + "/terms"), QUrl(kApiBase + "/privacy")}));
}

TEST(AuthLegalLine, MarkdownLinksBecomeEscapedAnchors)
{
    const auto html = AuthLegalLine::linksToHtml(
        QStringLiteral("A < [Условия](https://x.test/terms?a=1&b=\"2\") и [B](https://x.test/privacy)"),
        QColor(0x63, 0x5A, 0xA6));
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(
        html->startsWith(QStringLiteral("A &lt; <a href=\"https://x.test/terms?a=1&amp;b=&quot;2&quot;\"")))
        << html->toStdString();
    EXPECT_TRUE(html->contains(QStringLiteral(">Условия</a> и <a href=\"https://x.test/privacy\"")));
    EXPECT_FALSE(html->contains(QStringLiteral("](")));
}

TEST(AuthLegalLine, UnreadableTemplateIsShownAsPlainText)
{
    EXPECT_FALSE(AuthLegalLine::linksToHtml(QStringLiteral("[Условия](https://x.test/terms"), Qt::black));
    EXPECT_FALSE(AuthLegalLine::linksToHtml(QStringLiteral("Условия] и [x](https://x.test)"), Qt::black));

    FakeUrlOpener opener;
    // A base address with a space cannot be a link target.
    AuthLegalLine legal(opener, QStringLiteral("https://x.test/a b"));
    EXPECT_EQ(legal.textFormat(), Qt::PlainText);
    EXPECT_EQ(legal.text(), AuthLegalLine::sourceText(QStringLiteral("https://x.test/a b")));
    EXPECT_TRUE(legal.linkTargets().isEmpty());
}

TEST(AuthLegalLine, OnlyWebAddressesAreOpened)
{
    FakeUrlOpener opener;
    AuthLegalLine legal(opener, QStringLiteral("file:///etc"));
    for (const QString& target : legal.linkTargets()) {
        emit legal.linkActivated(target);
    }
    EXPECT_TRUE(opener.openedUrls().isEmpty());
}

// The line's height at the widths a layout asks again: the same answers as a fresh line's, the text
// laid out once per width; after a change of its font or margins, the heights of its new look.
TEST(AuthLegalLine, HeightsAreLaidOutOncePerWidthUntilTheLookChanges)
{
    FakeUrlOpener opener;
    const QList<int> widths = {180, 260, 340};
    const auto freshHeights = [&](const std::function<void(AuthLegalLine&)>& look) {
        AuthLegalLine fresh(opener, kApiBase);
        look(fresh);
        QList<int> heights;
        for (const int width : widths) {
            heights.append(fresh.heightForWidth(width));
        }
        return heights;
    };
    AuthLegalLine legal(opener, kApiBase);
    ASSERT_EQ(legal.textFormat(), Qt::RichText);
    legal.heightForWidth(widths.front());
    auto* document = legal.findChild<QTextDocument*>();
    ASSERT_NE(document, nullptr);
    QSignalSpy layouts(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    for (const int width : widths) {
        legal.heightForWidth(width);
    }
    const int laidOut = layouts.count();
    QList<int> asked;
    for (int round = 0; round < 5; ++round) {
        asked.clear();
        for (const int width : widths) {
            asked.append(legal.heightForWidth(width));
        }
    }
    EXPECT_EQ(layouts.count(), laidOut);
    EXPECT_EQ(asked, freshHeights([](AuthLegalLine&) {}));

    struct Change
    {
        const char* name;
        std::function<void(AuthLegalLine&)> apply;
    };
    const std::vector<Change> changes = {
        {"font", [](AuthLegalLine& line) { line.setFont(KSFont::ksSystem(20)); }},
        {"margins", [](AuthLegalLine& line) { line.setContentsMargins(30, 12, 30, 12); }},
    };
    for (const auto& [name, change] : changes) {
        AuthLegalLine changed(opener, kApiBase);
        for (const int width : widths) {
            changed.heightForWidth(width);
        }
        change(changed);
        QList<int> heights;
        for (const int width : widths) {
            heights.append(changed.heightForWidth(width));
        }
        const QList<int> expected = freshHeights(change);
        EXPECT_EQ(heights, expected) << name;
        EXPECT_NE(heights, freshHeights([](AuthLegalLine&) {})) << name;
    }
}

TEST_F(AuthViewTest, BannerStandsCentredAtTheTopOverBothColumns)
{
    view->show();
    changeAndSettle([&] { network.setConnected(false); });
    ASSERT_TRUE(banner()->isVisible());
    EXPECT_EQ(banner()->y(), AuthView::kBannerTop);
    EXPECT_NEAR(banner()->geometry().center().x(), view->width() / 2, 1);
    EXPECT_EQ(banner()->height(), 26);

    changeAndSettle([&] { network.setConnected(true); });
    EXPECT_FALSE(banner()->isVisible()) << "removed at once";
}

TEST_F(AuthViewTest, PinsItsWindowAndGivesTheIllustrationItsWidth)
{
    view->show();
    EXPECT_EQ(view->size(), QSize(1080, 716));
    EXPECT_EQ(view->minimumSize(), view->maximumSize());
    EXPECT_EQ(part("illustration")->width(), AuthView::kIllustrationWidth);
    EXPECT_EQ(part("leftColumn")->width(), 1080 - AuthView::kIllustrationWidth);
}

// Records whether the other block was still on screen when the watched one appeared.
class AppearanceWatch : public QObject
{
public:
    AppearanceWatch(QWidget* watched, QWidget* other) : m_other(other) { watched->installEventFilter(this); }
    bool otherWasVisible = false;
    bool appeared = false;

protected:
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
    ASSERT_FALSE(DSReduceMotion::instance().isOn());
    AppearanceWatch watch(waiting(), idle());
    changeAndSettle([&] { auth.setAwaitingBrowser(true); });
    EXPECT_TRUE(settled(true));
    EXPECT_TRUE(watch.appeared);
    EXPECT_TRUE(watch.otherWasVisible) << "the blocks overlap while they fade";
}

TEST_F(AuthViewTest, ReducedMotionSwitchesAtOnce)
{
    DSReduceMotion::instance().setOverride(true);
    view->show();
    changeAndSettle([&] { auth.setAwaitingBrowser(true); });
    EXPECT_TRUE(waiting()->isVisible());
    EXPECT_FALSE(idle()->isVisible());
    DSReduceMotion::instance().setOverride(std::nullopt);
}

} // namespace

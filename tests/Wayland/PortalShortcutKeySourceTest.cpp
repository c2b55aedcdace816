/*
 * Drives PortalShortcutKeySource against a fake desktop portal on the session bus, from the
 * request for a session to the key events that the desktop's signals turn into. A test starts the
 * fake, sets the shortcuts, calls acquire() for a session and bind() for the keys, and waits for
 * the state it expects. The answers come back through the event loop, so states and events are
 * waited for and not read at once. Key events gather in a list the fixture owns, and the fake's
 * record of calls and sessions shows what the desktop was really asked. The last table checks the
 * trigger names without a bus.
 */
#include "Platform/Wayland/PortalShortcutKeySource.h"

#include "FakeDesktopPortal.h"
#include "Platform/ModifierKeyMapping.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalSessionProbe.h"
#include "Platform/Wayland/PortalShortcutBinding.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An upper limit for a slow machine, not a delay: the waits return as soon as their condition
// holds, so it is spent in full only by a failing test.
constexpr int kGenerousWaitMs = 20000;
// Linux input event codes, the numbering that KeyEvent::keyCode carries here. The portal gets
// names made from them, such as space and Caps_Lock.
constexpr quint16 kSpace = 57;
constexpr quint16 kCapsLock = 58;
using State = PortalShortcutKeySource::State;

// The smallest desktop these tests need: the shortcuts interface at version 1 and no registry. The
// test for named programs copies the map and adds the registry.
const QHash<QString, uint> kShortcutsPortal{{QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), 1}};

// Both shortcuts use the space key on purpose. Their events have the same key code, so the id in
// the desktop's signal and the modifiers of the shortcut must tell them apart.
const PortalShortcut kPushToTalk{QStringLiteral("push-to-talk"), QStringLiteral("Диктовка"), kSpace, 0};
const PortalShortcut kCompanion{QStringLiteral("companion"), QStringLiteral("Собеседник"), kSpace,
                                ModifierKeyMapping::kControlFlag | ModifierKeyMapping::kAltFlag};

// Gives the tests a portal, sources and the waits. Tests create the portal first, so it outlives
// the sources that talk to it, and one event list serves all the sources of a test.
class PortalShortcutKeySourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no D-Bus session bus";
        }
    }

    // Uses EXPECT, since gtest's fatal assertions cannot be used in a function that returns a
    // value. If the name is already taken the test goes on, and this message explains the failures
    // that follow.
    std::unique_ptr<FakeDesktopPortal> startPortal(const QHash<QString, uint>& versions = kShortcutsPortal)
    {
        auto portal = std::make_unique<FakeDesktopPortal>(versions);
        EXPECT_TRUE(portal->isRegistered()) << "another desktop portal holds the name on this bus";
        return portal;
    }

    // The source has its shortcuts but is not acquired yet, so a test can still prepare the
    // portal's answers. Pass defaults when the source should remember between starts that the user
    // bound the keys; without them it relies on what the desktop lists.
    std::unique_ptr<PortalShortcutKeySource> makeSource(UserDefaults* defaults = nullptr)
    {
        auto source = std::make_unique<PortalShortcutKeySource>(QDBusConnection::sessionBus(), defaults);
        source->setShortcuts({kPushToTalk, kCompanion});
        // The source is also the context object, so the connection goes away with it. The lambda
        // writes to the fixture's list, which outlives the sources made in a test body.
        QObject::connect(source.get(), &KeyEventSource::keyEvent, source.get(),
                         [this](const KeyEvent& event) { events.append(event); });
        return source;
    }

    // Waiting runs the event loop, which is what lets the portal's answers arrive. It returns at
    // once if the state already holds, so after a change made from Bound to Bound wait for
    // something else first.
    static bool reaches(const PortalShortcutKeySource& source, State state)
    {
        return QTest::qWaitFor([&] { return source.state() == state; }, kGenerousWaitMs);
    }

    // Accepts more events than asked for, so a surplus does not end in a timeout. A test that
    // cares about the exact number has to check the size itself.
    bool eventsArrive(qsizetype count)
    {
        return QTest::qWaitFor([&] { return events.size() >= count; }, kGenerousWaitMs);
    }

    // A signal the portal sent before answering a call is delivered once the answer is in.
    static void roundTrip()
    {
        // The version is thrown away; the call matters for its answer alone. Tests use it before
        // checking that nothing happened, where there is no state to wait for and an immediate
        // check would pass too early.
        PortalSessionProbe::portalVersion(QDBusConnection::sessionBus(),
                                          QStringLiteral("org.freedesktop.portal.GlobalShortcuts"));
        QCoreApplication::processEvents();
    }

    // Events of all the sources in a test, in order of arrival. Indexes run on across sources, and
    // a test that loops over cases has to clear the list.
    QList<KeyEvent> events;
};

TEST_F(PortalShortcutKeySourceTest, BindsTheKeysAndReportsActivationsAsPressesAndReleases)
{
    const auto portal = startPortal();
    const auto source = makeSource();
    // Acquiring makes the session and stops at Unbound, because the desktop holds no binding yet.
    // The call to bind() is what sends BindShortcuts.
    ASSERT_TRUE(source->acquire());
    ASSERT_TRUE(reaches(*source, State::Unbound));
    EXPECT_TRUE(portal->bindCalls().isEmpty()) << "the desktop's dialog waits until the user asks";
    source->bind();
    ASSERT_TRUE(reaches(*source, State::Bound));

    const auto calls = portal->bindCalls();
    ASSERT_EQ(calls.size(), 1);
    // Both shortcuts travel in a single call, in the order given to setShortcuts(), so the user
    // meets one dialog and not two.
    ASSERT_EQ(calls[0].size(), 2);
    EXPECT_EQ(calls[0][0].id, QStringLiteral("push-to-talk"));
    EXPECT_EQ(calls[0][0].description, QStringLiteral("Диктовка"));
    EXPECT_EQ(calls[0][0].preferredTrigger, QStringLiteral("space"));
    EXPECT_EQ(calls[0][1].preferredTrigger, QStringLiteral("CTRL+ALT+space"));
    EXPECT_EQ(source->triggers().value(QStringLiteral("push-to-talk")), QStringLiteral("space"));

    // Two activations without a deactivation between them stand for a held key: the first becomes
    // a press, the second a press marked autoRepeat. With the release and the companion's pair
    // that makes the five events waited for.
    portal->activate(QStringLiteral("push-to-talk"));
    portal->activate(QStringLiteral("push-to-talk"));
    portal->deactivate(QStringLiteral("push-to-talk"));
    portal->activate(QStringLiteral("companion"));
    portal->deactivate(QStringLiteral("companion"));
    ASSERT_TRUE(eventsArrive(5)) << events.size();
    EXPECT_EQ(events[0].keyCode, kSpace);
    EXPECT_TRUE(events[0].pressed);
    EXPECT_FALSE(events[0].autoRepeat);
    EXPECT_EQ(events[0].heldModifiers, 0u);
    EXPECT_TRUE(events[1].pressed);
    EXPECT_TRUE(events[1].autoRepeat);
    EXPECT_FALSE(events[2].pressed);
    // The modifiers come from the shortcut's own definition, as the desktop's signal names just
    // the id. The event therefore looks like Ctrl+Alt+space although no modifier key was reported.
    EXPECT_EQ(events[3].heldModifiers, kCompanion.modifiers);
    EXPECT_TRUE(events[3].pressed);
    EXPECT_FALSE(events[4].pressed);
    EXPECT_EQ(events[4].keyCode, kSpace);
    source->release();
}

TEST_F(PortalShortcutKeySourceTest, TheNextStartUsesTheBindingTheDesktopKeptWithoutAskingAgain)
{
    const auto portal = startPortal();
    {
        const auto first = makeSource();
        first->acquire();
        first->bind();
        ASSERT_TRUE(reaches(*first, State::Bound));
        first->release();
        // The session is closed by a message to the portal, which arrives after release() has
        // returned, hence the wait. Comparing the two lists then shows that the session closed is
        // the one that was opened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return portal->closedSessions().size() == 1; }, kGenerousWaitMs));
        EXPECT_EQ(portal->closedSessions(), portal->sessions());
    }
    const auto second = makeSource();
    second->acquire();
    // Bound is reached without a call to bind(). The fake still lists the keys for the new
    // session, so the count of bind calls stays at 1 while the count of sessions goes to 2.
    ASSERT_TRUE(reaches(*second, State::Bound));
    EXPECT_EQ(portal->bindCalls().size(), 1);
    EXPECT_EQ(portal->sessions().size(), 2);

    portal->activate(QStringLiteral("push-to-talk"));
    ASSERT_TRUE(eventsArrive(1));
    EXPECT_TRUE(events[0].pressed);
    second->release();
}

TEST_F(PortalShortcutKeySourceTest, AnotherKeyIsBoundAgainUnderItsOwnTrigger)
{
    const auto portal = startPortal();
    const auto source = makeSource();
    source->acquire();
    source->bind();
    ASSERT_TRUE(reaches(*source, State::Bound));
    // A new id on a bound source is bound without another bind(), since the user has already
    // agreed to bind keys.
    source->setShortcuts({{QStringLiteral("push-to-talk-58"), QStringLiteral("Диктовка"), kCapsLock, 0}});
    // The second call is waited for before the state. The source may still be Bound from the first
    // key, and reaches() would then return before the new key was even asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal->bindCalls().size() == 2; }, kGenerousWaitMs));
    ASSERT_TRUE(reaches(*source, State::Bound));
    EXPECT_EQ(portal->bindCalls()[1].value(0).preferredTrigger, QStringLiteral("Caps_Lock"));

    portal->activate(QStringLiteral("push-to-talk-58"));
    ASSERT_TRUE(eventsArrive(1));
    EXPECT_EQ(events[0].keyCode, kCapsLock);
    source->release();
}

// One way for the desktop to turn a request down: the call it answers, the response code it gives
// and the state the source must end in.
struct Refusal
{
    const char* method;
    uint response;
    State state;
};

TEST_F(PortalShortcutKeySourceTest, ARefusalIsReportedAndNoKeyArrives)
{
    // In the portal's Request interface response 1 means the user cancelled and 2 that the request
    // ended in some other way. So 1 gives Refused, for either call, and 2 gives Unavailable.
    const Refusal refusals[] = {
        {"BindShortcuts", 1, State::Refused},
        {"BindShortcuts", 2, State::Unavailable},
        {"CreateSession", 1, State::Refused},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.method);
        events.clear();
        // A new portal for each row, so that no binding or prepared answer is carried over. The
        // source is declared after it and destroyed first, and the bus name is free again for the
        // next row.
        const auto portal = startPortal();
        // Prepared before acquire(), because CreateSession is sent from there and would otherwise
        // be granted.
        portal->answer(QLatin1String(refusal.method), refusal.response);
        const auto source = makeSource();
        source->acquire();
        source->bind();
        ASSERT_TRUE(reaches(*source, refusal.state));
        // The fake sends the signal although nothing was bound. The source has to drop it, and the
        // round trip makes sure it had the chance to arrive.
        portal->activate(QStringLiteral("push-to-talk"));
        roundTrip();
        EXPECT_TRUE(events.isEmpty());
        source->release();
    }
}

// KDE Plasma 5.27's portal grants BindShortcuts at once with an empty list and binds nothing: the
// key must not be taken for bound, at this start or the next.
// GNOME 48's portal binds only for a program that named itself to the portal's registry first (a
// program it cannot name gets response 2 at once and no dialog); the start-up probe names it.
TEST_F(PortalShortcutKeySourceTest, ADesktopThatBindsOnlyNamedProgramsBindsOnceTheProbeNamedTheApplication)
{
    const QString application = QStringLiteral("io.kestro.Kestro");
    auto versions = kShortcutsPortal;
    versions.insert(QStringLiteral("org.freedesktop.host.portal.Registry"), 1);
    const auto portal = startPortal(versions);
    portal->bindOnlyNamedApplications();
    portal->install(application);

    // The unnamed attempt has to come first: the sources share the session bus connection, and
    // once the name is registered on it the named case is all that can be tested.
    const auto unnamed = makeSource();
    ASSERT_TRUE(unnamed->acquire());
    ASSERT_TRUE(reaches(*unnamed, State::Unbound));
    unnamed->bind();
    // This desktop fails the request with response 2, which is why the state is Unavailable and
    // not Refused: the user was never asked and has declined nothing.
    ASSERT_TRUE(reaches(*unnamed, State::Unavailable));
    unnamed->release();

    ASSERT_TRUE(PortalSessionProbe::registerApplication(QDBusConnection::sessionBus(), application));
    const auto named = makeSource();
    ASSERT_TRUE(named->acquire());
    ASSERT_TRUE(reaches(*named, State::Unbound));
    named->bind();
    ASSERT_TRUE(reaches(*named, State::Bound));
    portal->activate(kPushToTalk.id);
    portal->deactivate(kPushToTalk.id);
    ASSERT_TRUE(eventsArrive(2)) << events.size();
    EXPECT_TRUE(events[0].pressed);
    EXPECT_FALSE(events[1].pressed);
}

// GNOME 48.0's portal binds the keys, announces them, then answers the request with response 2
// whose results still name them; ListShortcuts holds them. The keys work: they count as bound.
TEST_F(PortalShortcutKeySourceTest, ABindingTheDesktopAnswersAsFailedButHoldsIsBound)
{
    const auto portal = startPortal();
    // Must be set before bind(), as it changes how that request is answered. Reaching Bound then
    // proves that a failed response is not taken as final while the desktop holds the keys, and
    // the single bind call proves that no second request was needed.
    portal->answerBoundShortcutsAsFailed();
    const auto source = makeSource();
    ASSERT_TRUE(source->acquire());
    ASSERT_TRUE(reaches(*source, State::Unbound));
    source->bind();
    ASSERT_TRUE(reaches(*source, State::Bound));
    EXPECT_EQ(portal->bindCalls().size(), 1);
    EXPECT_EQ(source->triggers().value(QStringLiteral("push-to-talk")), QStringLiteral("space"));
    portal->activate(kPushToTalk.id);
    portal->activate(kPushToTalk.id);
    portal->deactivate(kPushToTalk.id);
    ASSERT_TRUE(eventsArrive(3)) << events.size();
    EXPECT_TRUE(events[0].pressed);
    EXPECT_TRUE(events[1].autoRepeat) << "GNOME repeats Activated while the key is held";
    EXPECT_FALSE(events[2].pressed);
}

// GNOME 48 lists only the running session's bindings: a start after the user bound the keys finds
// none and binds them again at once (the desktop knows them and asks nothing); a start of a user
// who never bound them, or who declined the dialog, waits for the user.
TEST_F(PortalShortcutKeySourceTest, KeysTheUserBoundOnceAreBoundAgainAtTheNextStartWhereTheDesktopListsNone)
{
    QTemporaryDir dir;
    // The settings live in a temporary file, so the test neither reads nor changes the user's own.
    // Sources given the same object act as later starts of one installation.
    UserDefaults defaults(dir.filePath(QStringLiteral("Kestro.conf")));
    const auto portal = startPortal();
    portal->listOnlyTheSessionsBindings();
    {
        const auto first = makeSource(&defaults);
        ASSERT_TRUE(first->acquire());
        ASSERT_TRUE(reaches(*first, State::Unbound));
        first->bind();
        ASSERT_TRUE(reaches(*first, State::Bound));
        first->release();
    }
    const auto next = makeSource(&defaults);
    ASSERT_TRUE(next->acquire());
    // Nobody calls bind() here. The session lists no keys, but the defaults remember that the user
    // bound them, so the source sends the second BindShortcuts by itself.
    ASSERT_TRUE(reaches(*next, State::Bound));
    EXPECT_EQ(portal->bindCalls().size(), 2);
    portal->activate(kPushToTalk.id);
    ASSERT_TRUE(eventsArrive(1));
    next->release();

    // A separate, empty settings file plays a user who never bound the keys. The portal is the
    // same as before, so the difference in behaviour comes from the settings alone.
    UserDefaults never(dir.filePath(QStringLiteral("Never.conf")));
    const auto unbound = makeSource(&never);
    ASSERT_TRUE(unbound->acquire());
    ASSERT_TRUE(reaches(*unbound, State::Unbound));
    EXPECT_EQ(portal->bindCalls().size(), 2) << "nobody asked for the dialog";
    unbound->release();

    // The remembered binding makes this start ask again, which is the third call, and the user
    // declines it. The refusal also clears the memory: the start after it stops at Unbound and the
    // count stays at 3.
    portal->answer(QStringLiteral("BindShortcuts"), 1);
    const auto declined = makeSource(&defaults);
    ASSERT_TRUE(declined->acquire());
    ASSERT_TRUE(reaches(*declined, State::Refused));
    declined->release();
    const auto afterDecline = makeSource(&defaults);
    ASSERT_TRUE(afterDecline->acquire());
    ASSERT_TRUE(reaches(*afterDecline, State::Unbound));
    EXPECT_EQ(portal->bindCalls().size(), 3);
}

TEST_F(PortalShortcutKeySourceTest, ABindingGrantedWithoutOurShortcutsIsReportedRefused)
{
    const auto portal = startPortal();
    // The request is granted but names no shortcuts. Success is judged by the shortcuts the
    // desktop returns and not by the response code, so the source reports Refused and shows no
    // triggers.
    portal->bindNothing();
    {
        const auto source = makeSource();
        source->acquire();
        source->bind();
        ASSERT_TRUE(reaches(*source, State::Refused));
        EXPECT_EQ(portal->bindCalls().size(), 1);
        EXPECT_TRUE(source->triggers().isEmpty());
        source->release();
    }
    // A later start must not take the empty grant for a binding either: the desktop lists nothing,
    // so the source waits at Unbound for the user.
    const auto next = makeSource();
    next->acquire();
    ASSERT_TRUE(reaches(*next, State::Unbound));
    next->release();
}

TEST_F(PortalShortcutKeySourceTest, APortalThatGoesReleasesTheHeldKeyAndOneThatComesBackIsAskedAgain)
{
    const auto portal = startPortal();
    const auto source = makeSource();
    source->acquire();
    source->bind();
    ASSERT_TRUE(reaches(*source, State::Bound));
    portal->activate(QStringLiteral("push-to-talk"));
    ASSERT_TRUE(eventsArrive(1));

    // The portal leaves while the key is down and can no longer send a deactivation. The source
    // has to make the release itself, or whoever listens would take the key as held for good.
    portal->vanish();
    ASSERT_TRUE(reaches(*source, State::Unavailable));
    // Checked without a further wait: by the time the state reads Unavailable the release must
    // already have been reported.
    ASSERT_EQ(events.size(), 2);
    EXPECT_FALSE(events[1].pressed);
    EXPECT_EQ(events[1].keyCode, kSpace);

    ASSERT_TRUE(portal->reappear());
    // The source comes back by itself, with no new acquire() or bind(). Its old session went with
    // the portal, so it opens a second one and finds the binding there.
    ASSERT_TRUE(reaches(*source, State::Bound));
    EXPECT_EQ(portal->sessions().size(), 2);
    portal->activate(QStringLiteral("push-to-talk"));
    ASSERT_TRUE(eventsArrive(3));
    EXPECT_TRUE(events[2].pressed);
    source->release();
}

// The desktop's dialog is shown only when the user asks (the wizard's key step, the settings): a
// key chosen before that asks nothing, a bind asked for while the session is being made waits for
// it, and one asked again after a refusal asks the desktop again.
TEST_F(PortalShortcutKeySourceTest, TheDesktopIsAskedOnlyWhenTheUserBindsTheKeys)
{
    const auto portal = startPortal();
    const auto source = makeSource();
    source->acquire();
    ASSERT_TRUE(reaches(*source, State::Unbound));
    // Changing the key while Unbound replaces the list and sends nothing. This is the counterpart
    // of a change while Bound, which binds the new key right away.
    source->setShortcuts({{QStringLiteral("push-to-talk-58"), QStringLiteral("Диктовка"), kCapsLock, 0}});
    roundTrip();
    ASSERT_TRUE(reaches(*source, State::Unbound));
    EXPECT_TRUE(portal->bindCalls().isEmpty());
    portal->activate(QStringLiteral("push-to-talk-58"));
    roundTrip();
    EXPECT_TRUE(events.isEmpty()) << "an unbound key reports nothing";

    // The prepared answer serves one request: the first bind() is refused, the second is granted
    // without the fake being set again. That gives the two calls counted below.
    portal->answer(QStringLiteral("BindShortcuts"), 1);
    source->bind();
    ASSERT_TRUE(reaches(*source, State::Refused));
    source->bind();
    ASSERT_TRUE(reaches(*source, State::Bound));
    ASSERT_EQ(portal->bindCalls().size(), 2);
    EXPECT_EQ(portal->bindCalls()[1].value(0).preferredTrigger, QStringLiteral("Caps_Lock"));
    source->bind();
    roundTrip();
    EXPECT_EQ(portal->bindCalls().size(), 2) << "keys the desktop holds are not asked for again";
    source->release();

    // bind() follows acquire() at once, before the portal can have answered the request for a
    // session. The shortcuts here have other ids than the key bound above, so the desktop holds
    // none of them and a third call is made.
    const auto early = makeSource();
    early->acquire();
    early->bind();
    ASSERT_TRUE(reaches(*early, State::Bound));
    EXPECT_EQ(portal->bindCalls().size(), 3);
    early->release();
}

// The wizard's and the settings' view of the binding: it keeps the source's session from the start,
// follows its states and names the push-to-talk key's trigger once bound.
TEST_F(PortalShortcutKeySourceTest, TheBindingFollowsTheSourceAndKeepsItsSession)
{
    const auto portal = startPortal();
    const auto source = makeSource();
    {
        // Building the binding acquires the source and destroying it releases it, so the test
        // calls neither. The binding works on a reference to the source and must be destroyed
        // first, which the inner block ensures.
        PortalShortcutBinding binding(*source);
        EXPECT_TRUE(source->isListening());
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding.state() == ShortcutBinding::State::Unbound; },
                                    kGenerousWaitMs));
        EXPECT_TRUE(binding.trigger().isEmpty());
        QSignalSpy changes(&binding, &ShortcutBinding::stateChanged);
        binding.bind();
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding.state() == ShortcutBinding::State::Bound; },
                                    kGenerousWaitMs));
        EXPECT_EQ(binding.trigger(), QStringLiteral("space"));
        // Binding passes through at least one state between Unbound and Bound, so a view that
        // follows the signal can show that the request is under way.
        EXPECT_GE(changes.size(), 2);
    }
    EXPECT_FALSE(source->isListening());
    EXPECT_TRUE(QTest::qWaitFor([&] { return portal->closedSessions().size() == 1; }, kGenerousWaitMs));
}

// A desktop that takes the request for a session or for the binding and never answers it (its
// dialog never shows) leaves the keys neither bound nor refused: the wait ends, the binding says
// the desktop did not answer, and the desktop is asked again after a pause, again and again while
// it stays silent (a session of its own each time), until it answers and the keys are bound.
TEST_F(PortalShortcutKeySourceTest, ADesktopThatNeverAnswersIsAskedAgainLater)
{
    // The two requests that can stay unanswered. They differ in what happens before the silence,
    // as BindShortcuts can be sent only once there is a session.
    struct Case
    {
        const char* method;
        // The user asks to bind before the desktop falls silent.
        bool bindFirst;
    };
    const Case cases[] = {{"CreateSession", false}, {"BindShortcuts", true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.method);
        const auto portal = startPortal();
        const auto source = makeSource();
        // Short waits take the place of the source's own, so that several rounds of asking, giving
        // up and pausing fit into one test.
        source->setWaits({std::chrono::milliseconds(300), std::chrono::milliseconds(300),
                          std::chrono::milliseconds(100), std::chrono::milliseconds(200)});
        // Declared before the binding, so it is still there for as long as the binding can emit
        // its signal. It keeps the whole history, because an Unanswered state may have passed
        // again by the time the test looks.
        QList<ShortcutBinding::State> shown;
        PortalShortcutBinding binding(*source);
        QObject::connect(&binding, &ShortcutBinding::stateChanged, &binding,
                         [&shown](ShortcutBinding::State state) { shown.append(state); });
        if (row.bindFirst) {
            ASSERT_TRUE(reaches(*source, State::Unbound));
        }
        portal->neverAnswer(QString::fromLatin1(row.method));
        if (row.bindFirst) {
            binding.bind();
        } else {
            // The binding already acquired the source, so its first CreateSession was sent before
            // the fake fell silent. Releasing and acquiring sends a new one into the silence, and
            // the pair leaves the binding's own hold balanced.
            source->release();
            source->acquire();
        }
        const auto unanswered = [&] { return shown.count(ShortcutBinding::State::Unanswered); };
        // Two Unanswered states are waited for, since one would show just that the wait ends. The
        // second shows that the source asked again after its pause and gave up again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return unanswered() >= 2; }, kGenerousWaitMs))
            << "the binding waits for the desktop's answer forever";
        EXPECT_FALSE(shown.contains(ShortcutBinding::State::Bound));
        EXPECT_GE(portal->sessions().size(), 2) << "each attempt asks for a session of its own";

        portal->answerAgain(QString::fromLatin1(row.method));
        // Without an earlier bind() the recovered session stops at Unbound and the user has to
        // ask. In the other case the source remembers the request across its attempts and reaches
        // Bound without a second bind().
        if (!row.bindFirst) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return binding.state() == ShortcutBinding::State::Unbound; },
                                        kGenerousWaitMs));
            binding.bind();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding.state() == ShortcutBinding::State::Bound; },
                                    kGenerousWaitMs));
        EXPECT_EQ(binding.trigger(), QStringLiteral("space"));
        if (row.bindFirst) {
            EXPECT_GE(portal->bindCalls().size(), 2) << "the binding the user asked for is asked again";
        }
    }
}

TEST_F(PortalShortcutKeySourceTest, WithoutAPortalNothingIsListenedTo)
{
    const auto source = makeSource();
    // Failure is known at once: acquire() itself returns false and the state is already
    // Unavailable, with no event loop in between. Calling release() after a failed acquire() is
    // allowed.
    EXPECT_FALSE(source->acquire());
    EXPECT_EQ(source->state(), State::Unavailable);
    source->release();
}

TEST(PortalShortcutTriggerTest, NamesTheKeyAsTheDesktopsShortcutNotationDoes)
{
    using M = ModifierKeyMapping;
    // A key alone is named by its keysym, even when it is a modifier: 97 gives Control_R and 126
    // Super_R. Modifiers held with a key become prefixes, so 31 with Shift and Super gives
    // SHIFT+LOGO+s. The codes of the function keys do not run on: F12 is 88 but F13 is 183, so a
    // name cannot be computed from F1's 59 by counting.
    const struct
    {
        quint16 keyCode;
        quint32 modifiers;
        const char* trigger;
    } cases[] = {
        {57, 0, "space"},
        {97, 0, "Control_R"},
        {30, 0, "a"},
        {16, 0, "q"},
        {50, 0, "m"},
        {2, 0, "1"},
        {11, 0, "0"},
        {59, 0, "F1"},
        {88, 0, "F12"},
        {183, 0, "F13"},
        {126, 0, "Super_R"},
        {57, M::kControlFlag | M::kAltFlag, "CTRL+ALT+space"},
        {31, M::kShiftFlag | M::kSuperFlag, "SHIFT+LOGO+s"},
        {240, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortalShortcuts::preferredTrigger(c.keyCode, c.modifiers), QLatin1String(c.trigger))
            << c.keyCode;
    }
}

} // namespace

#pragma once

#include <QString>

// What the end-to-end suites need of the test session (scripts/test-session), and what of it
// they share with the application under test.
namespace EndToEndSession {

// Why the session cannot run the application end to end, or an empty string when it can.
QString missingPart();

// No Kestro holds the instance channel on the session bus.
bool instanceChannelIsFree();

// The test session's Secret Service outlives each test: no test starts with another one's session.
bool forgetStoredSession();
bool sessionIsStored();

} // namespace EndToEndSession

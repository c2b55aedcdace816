#pragma once

// Which of the two top-level contents a signed-in user sees. Never stored: the settings derive it
// from the "isSetupComplete" flag.
enum class AppScreen
{
    setup,
    main,
};

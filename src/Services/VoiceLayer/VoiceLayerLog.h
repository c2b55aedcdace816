#pragma once

#include "Core/Base/LogCategory.h"

// The voice companion's one log category: the loop, the assistant link, the server voice and the
// local actions.
KESTRO_DECLARE_LOGGING_CATEGORY(lcVoiceLayer)

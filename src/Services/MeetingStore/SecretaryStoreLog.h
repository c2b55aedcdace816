#pragma once

#include "Core/Base/LogCategory.h"

// The meeting store's one category, "kestro.SecretaryStore", shared by its components.
KESTRO_DECLARE_LOGGING_CATEGORY(lcSecretaryStore)

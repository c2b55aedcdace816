#pragma once

#include "Core/Base/LogCategory.h"

#include <QString>

KESTRO_DECLARE_LOGGING_CATEGORY(lcAuth)

// Values in the account service's log lines (e-mail, error descriptions) appear only with the
// category's debug output on, the way a system log keeps values private unless asked.
QString privateAuthLogValue(const QString& text);

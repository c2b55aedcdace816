/*
 * Replaces log text with a fixed placeholder while lcAuth debug is disabled.
 */
#include "Services/Auth/AuthLog.h"

KESTRO_LOGGING_CATEGORY(lcAuth, "Auth")

QString privateAuthLogValue(const QString& text)
{
    return lcAuth().isDebugEnabled() ? text : QStringLiteral("<private>");
}

#pragma once

#include <QLoggingCategory>

// One category per component, named as the component is known ("Paste", "TranscribeWS", ...),
// under the common prefix "kestro." so one filter rule covers the application. Info and above
// are on by default; debug output (where full texts may appear) is off unless enabled with
// QT_LOGGING_RULES="kestro.*.debug=true".
//
// Secrets (tokens, codes, passwords, verifiers) are never logged at any level.
#define KESTRO_LOGGING_CATEGORY(function, component)                                              \
    Q_LOGGING_CATEGORY(function, "kestro." component, QtInfoMsg)

#define KESTRO_DECLARE_LOGGING_CATEGORY(function) Q_DECLARE_LOGGING_CATEGORY(function)

#pragma once

#include "Models/TextTransform/AgentResult.h"

#include <QString>

#include <ostream>

// Lets GoogleTest show texts and results in failure messages instead of their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const AgentResult& result, std::ostream* out)
{
    *out << agentActionTypeRawValue(result.actionType).toStdString() << " result=\""
         << result.result.toStdString() << "\" original=\"" << result.original.toStdString()
         << "\" display=" << (result.display ? result.display->toStdString() : "none");
}

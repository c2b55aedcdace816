#pragma once

#include <QString>

// An agent's answer as it is spoken: markdown marks removed, white space trimmed.
QString speakable(const QString& text);

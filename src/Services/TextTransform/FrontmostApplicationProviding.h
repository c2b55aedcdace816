#pragma once

#include "Services/TextTransform/FrontmostApplication.h"

#include <optional>

// Tells which application is in front, as the active-window tracking of the desktop sees it.
class FrontmostApplicationProviding
{
public:
    virtual ~FrontmostApplicationProviding() = default;

    virtual std::optional<FrontmostApplication> frontmostApplication() const = 0;
};

#pragma once

#include <QRegion>

#include <optional>

// A content of an overlay panel that knows where it draws at least half opaque from the shapes it
// draws: a panel cut to its outline takes the outline from it, instead of drawing it off screen
// to find out.
class OutlinedContent
{
public:
    virtual ~OutlinedContent() = default;

    // The outline within `area`, in the content's coordinates; none when it cannot tell (it shows
    // something drawn freely now), and the panel draws it to find out.
    virtual std::optional<QRegion> outlineIn(const QRegion& area) = 0;
};

/*
 * Works out the whole percent sent by truncation: 999 of 1000 bytes gives 99.
 */
#include "Services/MeetingUpload/MeetingUploadProgress.h"

#include <algorithm>
#include <cmath>

std::optional<qint64> MeetingUploadProgress::percent() const
{
    if (total <= 0) {
        return std::nullopt;
    }
    return qint64(std::trunc(std::min(100.0, double(sent) * 100.0 / double(total))));
}

#include "Services/MeetingUpload/UploadMeter.h"

#include <algorithm>
#include <atomic>

void UploadMeter::report(qint64 sent) const
{
    if (!handler) {
        return;
    }
    const MeetingUploadProgress progress{stage, std::min(total, done + sent), total};
    handler(ref, progress, next());
}

void UploadMeter::finish() const
{
    if (!handler) {
        return;
    }
    handler(ref, std::nullopt, next());
}

qint64 UploadMeter::next()
{
    static std::atomic<qint64> seq{0};
    return seq.fetch_add(1) + 1;
}

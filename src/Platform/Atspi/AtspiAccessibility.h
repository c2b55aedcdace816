#pragma once

#include "Platform/Accessibility.h"

#include <QThreadPool>

// The accessibility layer over libatspi. All libatspi calls run on one long-lived worker thread
// (the library must not be entered from two threads), each bus call limited to kCallTimeoutMs,
// and one search for the focused object to kSearchNodeBudget objects.
class AtspiAccessibility : public Accessibility
{
    Q_OBJECT

public:
    static constexpr int kCallTimeoutMs = 600;
    static constexpr int kSearchNodeBudget = 4000;

    explicit AtspiAccessibility(QObject* parent = nullptr);
    ~AtspiAccessibility() override;

    QFuture<bool> isBusEnabled() override;
    QFuture<std::optional<AccessibleObject>> focusedObject(qint64 processId) override;
    QFuture<AccessibleSelection> focusedSelection(qint64 processId) override;

private:
    QThreadPool m_worker;
};

#pragma once

#include "Services/CodingAgents/TerminalTool/DesktopTools.h"

// A desktop whose front holds nothing to read or paste into, for the terminal tool's work.
class NoDesktopTools : public DesktopTools
{
public:
    QCoro::Task<QString> glance() override { co_return QStringLiteral("пусто"); }
    QCoro::Task<QString> paste(QString) override { co_return QStringLiteral("некуда"); }
};

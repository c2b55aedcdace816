/*
 * Defines the destructor here; implementations supply the figures and their loading.
 */
#include "Core/Protocols/UsageProviding.h"

UsageProviding::~UsageProviding() = default;

/*
 * Defines the virtual destructor out of line, apart from the interface.
 */
#include "Core/Protocols/LaunchAtLoginControlling.h"

LaunchAtLoginControlling::~LaunchAtLoginControlling() = default;

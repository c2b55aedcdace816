/*
 * Keeps the destructor's definition out of the header that implementations include.
 */
#include "Core/Protocols/MeetingsListing.h"

MeetingsListing::~MeetingsListing() = default;

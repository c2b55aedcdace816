/*
 * Holds the interface's only out-of-line definition, its defaulted virtual destructor.
 */
#include "Core/Protocols/TranscriptionHistoryPersisting.h"

TranscriptionHistoryPersisting::~TranscriptionHistoryPersisting() = default;

/*
 * Gives the abstract brain's virtual destructor its single out-of-line definition.
 */
#include "Core/Protocols/VoiceLayerBrain.h"

VoiceLayerBrain::~VoiceLayerBrain() = default;

/*
 * Defines the log category that the voice layer's sources write to.
 */
#include "Services/VoiceLayer/VoiceLayerLog.h"

KESTRO_LOGGING_CATEGORY(lcVoiceLayer, "VoiceLayer")

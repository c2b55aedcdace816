#pragma once

class ChildProcessLauncher;
class KesAgent;
class KesBrainSettings;

// Registers the Grok brains with the agent choice: the one over the Agent Client Protocol, or the
// one that runs the program once per utterance when the settings say so at the making of a brain.
// Each start reads the settings' memory and speed options at that moment.
void registerGrokDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes);

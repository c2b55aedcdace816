#pragma once

class ChildProcessLauncher;
class KesAgent;
class KesBrainSettings;

// Registers the Grok brain over the Agent Client Protocol with the agent choice: each start reads
// the settings' memory and speed options at that moment.
void registerGrokDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes);

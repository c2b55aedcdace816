#pragma once

class ChildProcessLauncher;
class KesAgent;
class KesBrainSettings;

// Registers the Claude Code brain with the agent choice: each brain launches through `processes`
// with the model and the memory vault the settings hold at that launch.
void registerClaudeDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes);

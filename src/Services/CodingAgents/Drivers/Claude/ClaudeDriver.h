#pragma once

class ChildProcessLauncher;
class KesAgent;
class KesBrainSettings;

// Registers the Claude Code brain with the agent choice: each brain launches through `processes`
// with the model and the memory vault the settings hold at that launch.
void registerClaudeDriver(KesAgent& agent, KesBrainSettings& settings, ChildProcessLauncher& processes);

// Gathers, in the background, the agent-desktop reference the working agents' prompts carry, so
// that the first launch finds it ready (each launch asks for it again while it is missing). It runs
// the helper program twice, so the root calls it once the first window is on screen.
void prepareAgentDesktopReference(ChildProcessLauncher& processes);

#pragma once

#include <memory>

class AudioInputDevice;
class AudioSourceCatalog;
class OnboardingChecksSteps;
class PlatformModule;

// The microphones of the sound server: the one dictation records, the list of its sources and the
// onboarding's checks of a microphone and the key, each over libpulse, which comes with the sound
// server's module at its first use. Owns them for the life of the process; the module outlives
// them. Main thread only.
class MicrophoneAssembly
{
public:
    explicit MicrophoneAssembly(PlatformModule& pulse);
    ~MicrophoneAssembly();

    AudioInputDevice& dictation() { return *m_dictation; }
    OnboardingChecksSteps& onboardingSteps() { return *m_onboardingSteps; }

private:
    std::unique_ptr<AudioInputDevice> m_dictation;
    // The onboarding's checks list its sources: it goes after them.
    std::unique_ptr<AudioSourceCatalog> m_sources;
    std::unique_ptr<OnboardingChecksSteps> m_onboardingSteps;
};

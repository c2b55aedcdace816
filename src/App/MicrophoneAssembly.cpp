/*
 * Builds the dictation microphone, the source catalogue and the onboarding steps over the same
 * sound server module, in member order, because the steps take a reference to the catalogue.
 */
#include "App/MicrophoneAssembly.h"

#include "Features/Onboarding/OnboardingChecksSteps.h"
#include "Platform/Modules/OnDemand.h"
#include "Platform/Pulse/PulseAudioInputDevice.h"

MicrophoneAssembly::MicrophoneAssembly(PlatformModule& pulse)
    : m_dictation(std::make_unique<OnDemandAudioInputDevice>(pulse, PulseAudioInputDevice::kDefaultSource,
                                                             "Dictation")),
      m_sources(std::make_unique<OnDemandAudioSourceCatalog>(pulse)),
      m_onboardingSteps(
          std::make_unique<OnboardingChecksSteps>(*m_sources, [&pulse](const QByteArray& sourceName) {
              // Each call makes a new device; with no source name it uses the server's default
              // source.
              return std::make_unique<OnDemandAudioInputDevice>(
                  pulse,
                  sourceName.isEmpty() ? QByteArray(PulseAudioInputDevice::kDefaultSource) : sourceName,
                  "Microphone check");
          }))
{}

MicrophoneAssembly::~MicrophoneAssembly() = default;

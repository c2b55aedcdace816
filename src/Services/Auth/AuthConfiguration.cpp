/*
 * Fills a configuration with the addresses and scheme from the application's environment; the
 * timeouts and preview mode keep their defaults.
 */
#include "Services/Auth/AuthConfiguration.h"

#include "Core/AppEnvironment.h"

AuthConfiguration AuthConfiguration::fromEnvironment()
{
    AuthConfiguration configuration;
    configuration.issuerURL = AppEnvironment::authIssuerURL();
    configuration.apiBaseURL = AppEnvironment::apiBaseURL();
    configuration.redirectScheme = AppEnvironment::oauthRedirectScheme();
    return configuration;
}

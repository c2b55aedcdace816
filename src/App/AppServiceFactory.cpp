#include "App/AppServiceFactory.h"

#include "App/PastePipeline.h"
#include "Core/AppEnvironment.h"
#include "Features/Account/AccountViewModel.h"
#include "Features/Auth/AuthViewModel.h"
#include "Services/Auth/AuthService.h"
#include "Services/Network/NetworkMonitor.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Services/Usage/UsageService.h"

std::unique_ptr<PastePipeline> AppServiceFactory::transcriptPasteToFocusedApp(Clipboard& clipboard,
                                                                              PasteKeystrokePoster& poster)
{
    return std::make_unique<PastePipeline>(clipboard, poster);
}

std::unique_ptr<AuthViewModel> AppServiceFactory::authScreenViewModel(AuthService& auth,
                                                                      NetworkMonitor& network)
{
    return std::make_unique<AuthViewModel>(auth, network);
}

std::unique_ptr<StatisticsViewModel>
AppServiceFactory::statisticsViewModel(UsageService& usage, AccessTokenProviding& tokenProvider)
{
    return std::make_unique<StatisticsViewModel>(usage, tokenProvider);
}

std::unique_ptr<AccountViewModel> AppServiceFactory::accountViewModel(AuthService& auth, UsageService& usage)
{
    return std::make_unique<AccountViewModel>(auth, usage, AppEnvironment::authIssuerURL());
}

#include "App/AppServiceFactory.h"

#include "App/PastePipeline.h"
#include "Features/Auth/AuthViewModel.h"
#include "Services/Auth/AuthService.h"
#include "Services/Network/NetworkMonitor.h"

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

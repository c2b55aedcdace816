#pragma once

#include <memory>

class AccessTokenProviding;
class AccountViewModel;
class AuthService;
class AuthViewModel;
class Clipboard;
class NetworkMonitor;
class PasteKeystrokePoster;
class PastePipeline;
class StatisticsViewModel;
class UsageService;

// Assembles composite objects from their production parts. Every call builds a fresh set.
class AppServiceFactory
{
public:
    AppServiceFactory() = delete;

    // The paste use case over the clipboard, the synthetic paste keystroke and the event loop.
    static std::unique_ptr<PastePipeline> transcriptPasteToFocusedApp(Clipboard& clipboard,
                                                                      PasteKeystrokePoster& poster);
    static std::unique_ptr<AuthViewModel> authScreenViewModel(AuthService& auth, NetworkMonitor& network);
    // The usage counter over the usage service, reloading with the given provider's tokens.
    static std::unique_ptr<StatisticsViewModel> statisticsViewModel(UsageService& usage,
                                                                    AccessTokenProviding& tokenProvider);
    static std::unique_ptr<AccountViewModel> accountViewModel(AuthService& auth, UsageService& usage);
};

#pragma once

#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"

// A network whose state the test sets; every assignment is announced.
using FakeNetworkReachability = AuthPreviewNetworkStub;

#pragma once
// The desktop's browser, through SDL. Installed by the program for windowed play only.
#include <string>

#include "platform/core/UrlOpener.h"

namespace platform {

class SdlUrlOpener : public UrlOpener {
public:
    bool OpenChecked(const std::string& address) override;
};

} // namespace platform

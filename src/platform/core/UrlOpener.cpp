/*
 * Checks addresses against a narrow https form and passes those that fit to the current opener.
 * That is the one installed through Set, or a recorder that only logs and remembers when none is
 * installed. Both live in function-local statics created on first use.
 */
#include "platform/core/UrlOpener.h"

#include <cctype>

#include "platform/core/Log.h"

namespace platform {

namespace {

class RecordingUrlOpener : public UrlOpener {
public:
    bool OpenChecked(const std::string& address) override {
        Log::Info("would open ", address, " in the browser");
        requests.push_back(address);
        return true;
    }
    std::vector<std::string> requests;
};

// Owns the installed opener; an empty slot means the recorder answers.
std::unique_ptr<UrlOpener>& Slot() {
    static std::unique_ptr<UrlOpener> current;
    return current;
}

RecordingUrlOpener& Recorder() {
    static RecordingUrlOpener recorder;
    return recorder;
}

} // namespace

bool UrlOpener::IsSafeHttps(std::string_view a) {
    constexpr std::string_view scheme = "https://";
    if (a.size() <= scheme.size() || a.size() > 2048 || a.substr(0, scheme.size()) != scheme) return false;
    for (unsigned char c : a)
        if (c <= 0x20 || c >= 0x7f || c == '\\' || c == '"' || c == '<' || c == '>') return false;
    const std::string_view rest = a.substr(scheme.size());
    const size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    // The host: letters, digits, dots and hyphens, with an optional port.
    const size_t colon = authority.find(':');
    const std::string_view host = authority.substr(0, colon);
    // Requiring a dot turns away single-label hosts such as "localhost".
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.find('.') == std::string_view::npos)
        return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    // Split at the first colon, so a second one lands in the port and fails the digit test.
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view address) {
    if (!IsSafeHttps(address)) {
        Log::Warning("not opening \"", address, "\": only https addresses are opened");
        return false;
    }
    return Current().OpenChecked(std::string(address));
}

UrlOpener& UrlOpener::Current() {
    if (Slot()) return *Slot();
    return Recorder();
}

// Destroys the previous opener, so references obtained from Current() to it end here.
void UrlOpener::Set(std::unique_ptr<UrlOpener> opener) { Slot() = std::move(opener); }

const std::vector<std::string>& UrlOpener::Requests() { return Recorder().requests; }

void UrlOpener::ClearRequests() { Recorder().requests.clear(); }

} // namespace platform

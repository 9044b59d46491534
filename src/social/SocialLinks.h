#pragma once
// The publisher's pages the menus link to. These are the only addresses the game ever
// opens (through platform::UrlOpener, which refuses anything but https); no address is
// ever built from saved or downloaded data.
#include <string_view>

namespace game::SocialLinks {

inline constexpr std::string_view kStorePage = "https://longhaul-game.example.com/store";
inline constexpr std::string_view kRatePage = "https://longhaul-game.example.com/store/rate";
inline constexpr std::string_view kFacebookPage = "https://longhaul-game.example.com/social/facebook";
inline constexpr std::string_view kInstagramPage = "https://longhaul-game.example.com/social/instagram";
inline constexpr std::string_view kYoutubeChannel = "https://longhaul-game.example.com/social/video?sub_confirmation=1";

} // namespace game::SocialLinks

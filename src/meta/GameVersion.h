#pragma once
// The version texts stored at start-up, one per store.
namespace meta {

struct GameVersion {
    static constexpr const char* ANDROID = "1.0.0";
    static constexpr const char* IOS = "1.0";
    static constexpr const char* WP = "1.0.0.0";
};

}  // namespace meta

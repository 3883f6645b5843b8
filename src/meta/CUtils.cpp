/*
 * Shared helpers for the meta layer: timed actions and counters kept in the save, the store page,
 * weighted choice, midpoints for curves, and scene changes. The timers rest on one stored time per
 * action, written by SetActionTime and compared with the local clock. Scene changes made through
 * LoadScene are redirected, checked and then faded or run at once, while DoLoadScene skips those
 * steps.
 */
#include "meta/CUtils.h"

#include <cmath>

#include "meta/CPlayerPrefs.h"
#include "meta/PlayTest.h"
#include "meta/ScreenFader.h"
#include "platform/Backend.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace meta {

namespace {
constexpr const char* kConfigFile = "config/game.json";
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";
std::string TimeKey(const std::string& action) { return action + "_time"; }
}  // namespace

std::string CUtils::packageName = "com.marblechain.game";

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept = platform::ProcessState::Keep(CUtils::packageName);

// partStart is true where a new part must begin. A dot there means an empty part, and a digit
// there is refused, so "a..b", ".a" and "a.1b" fail while "a.b1" and "_a.b" pass.
bool CUtils::IsValidPackageName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    bool partStart = true;
    for (char c : name) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (c == '.') {
            if (partStart) return false;  // no empty part
            partStart = true;
        } else if (letter || c == '_' || (digit && !partStart)) {
            partStart = false;
        } else {
            return false;
        }
    }
    // Still true after a closing dot, so "a.b." is refused.
    return !partStart;
}

void CUtils::LoadConfig(const platform::Content& content) {
    platform::ConfigDocument config(content, kConfigFile, {"packageName"});
    const auto& doc = config.json();
    if (!doc.contains("packageName") || !doc["packageName"].is_string() ||
        !IsValidPackageName(doc["packageName"].get<std::string>()))
        config.Fail("packageName", "must be a package identifier: letters, digits and underscores in parts joined by dots");
    packageName = doc["packageName"].get<std::string>();
}

std::string CUtils::StorePageAddress() { return kStorePage + packageName; }

double CUtils::GetCurrentTime() { return platform::Clock::LocalNow(); }

void CUtils::SetActionTime(const std::string& action) { CPlayerPrefs::SetDouble(TimeKey(action), GetCurrentTime()); }
double CUtils::GetActionTime(const std::string& action) { return CPlayerPrefs::GetDouble(TimeKey(action), 0.0); }
// A stored time of 0.0 stands for never, so an action without a time gives 0.0 and not the whole
// clock value.
double CUtils::GetActionDeltaTime(const std::string& action) {
    double stored = GetActionTime(action);
    return stored == 0.0 ? 0.0 : GetCurrentTime() - stored;
}

// Fractions are dropped before comparing: with time 30, an elapsed 29.9 counts as 29 and is
// refused, while 30.0 passes. An unseen action is either available at once, with nothing stored,
// or starts its wait here. A true result does not restart the wait; the caller does that with
// SetActionTime.
bool CUtils::IsActionAvailable(const std::string& action, int time, bool availableFirstTime) {
    if (CPlayerPrefs::HasKey(TimeKey(action)))
        return std::trunc(GetCurrentTime() - GetActionTime(action)) >= time;
    if (availableFirstTime) return true;
    SetActionTime(action);
    return false;
}

void CUtils::RateGame() {
    // The identifier was checked when the configuration was read; check again, as this
    // address leaves the game.
    if (!IsValidPackageName(packageName)) {
        platform::Log::Error("rate: the package identifier is not valid; no store page opened");
        return;
    }
    platform::Application::OpenURL(StorePageAddress());
    // Records that the page was requested; the result of opening it is not looked at.
    CPlayerPrefs::SetBool("rate_game", true);
}

bool CUtils::IsGameRated() { return CPlayerPrefs::GetBool("rate_game", false); }

int CUtils::IncreaseNumofEnterScene(const std::string& sceneName) {
    std::string key = "numof_enter_scene_" + sceneName;
    // Saturating, so a counter at the largest int stays there instead of overflowing.
    int count = platform::Mathf::SaturatingAdd(CPlayerPrefs::GetInt(key, 0), 1);
    CPlayerPrefs::SetInt(key, count);
    return count;
}

// The weights need not add up to 1. With {1, 3} and a random value of 0.5, r starts at 2, is not
// below 1, drops to 1, and is below 3, giving index 1.
int CUtils::ChooseRandomWithProbs(const std::vector<float>& probs) {
    float total = 0;
    for (float p : probs) total += p;
    float r = total * platform::Random::value();
    for (size_t i = 0; i < probs.size(); ++i) {
        if (r < probs[i]) return static_cast<int>(i);
        r -= probs[i];
    }
    // Reached when rounding leaves r just past the last weight, which then wins. An empty list
    // gives -1, so callers must not index with it unchecked.
    return static_cast<int>(probs.size()) - 1;
}

// Inward means nearer the origin. From (0,2) to (4,2) with delta 1 the candidates are (2,3) and
// (2,1), and (2,1) is returned; a tie takes the first.
platform::Vector3 CUtils::GetInwardMiddlePoint(platform::Vector3 begin, platform::Vector3 end, float delta) {
    platform::Vector3 m1 = GetMiddlePoint(begin, end, delta);
    platform::Vector3 m2 = GetMiddlePoint(begin, end, -delta);
    return m1.Magnitude() <= m2.Magnitude() ? m1 : m2;
}

// Moves the midpoint sideways in the x-y plane by delta, to the left of the direction of travel
// when delta is positive.
platform::Vector3 CUtils::GetMiddlePoint(platform::Vector3 begin, platform::Vector3 end, float delta) {
    platform::Vector3 d = end - begin;
    platform::Vector3 left{-d.y, d.x, 0};
    float length = std::sqrt(left.x * left.x + left.y * left.y);
    platform::Vector3 mid = (begin + end) * 0.5f;
    // With no x-y distance there is no sideways direction, and the division below would be by
    // zero.
    if (length == 0) return mid;
    return mid + left * (delta / length);
}

bool CUtils::IsPointerOverUIObject() { return platform::IsPointerOverUI(platform::Engine::Get()); }

// The pointers are borrowed from the parent, so do not keep them past the children's lifetime.
// Children marked destroyed but still listed are skipped.
std::vector<platform::GameObject*> CUtils::GetChildren(const platform::GameObject& parent) {
    std::vector<platform::GameObject*> out;
    for (const auto& c : parent.children())
        if (!c->destroyed()) out.push_back(c.get());
    return out;
}

void CUtils::LoadScene(int sceneIndex, bool useScreenFader) {
    platform::Engine& engine = platform::Engine::Get();
    // Redirected first, so that the existence check and the load both see the final index.
    sceneIndex = PlayTest::Redirect(sceneIndex);
    if (!engine.content().Scene(sceneIndex)) {
        // Fading out to nowhere would leave the screen black; stay where we are.
        engine.log().Write(platform::LogLevel::Warning, "there is no scene " + std::to_string(sceneIndex) + " to load");
        return;
    }
    if (ScreenFader::instance && ScreenFader::instance->ChangingScene()) {
        // A load at once now would be followed by the fade's own.
        engine.log().Write(platform::LogLevel::Info, "scene change under way; scene " + std::to_string(sceneIndex) + " not loaded");
        return;
    }
    if (useScreenFader && ScreenFader::instance)
        ScreenFader::instance->GotoScene(sceneIndex);
    else
        DoLoadScene(sceneIndex);
}

void CUtils::DoLoadScene(int sceneIndex) { platform::Engine::Get().LoadScene(sceneIndex); }

// Goes through LoadScene, so a reload is also subject to the redirect and is dropped while another
// scene change is under way.
void CUtils::ReloadScene(bool useScreenFader) { LoadScene(platform::Engine::Get().sceneIndex(), useScreenFader); }

}  // namespace meta

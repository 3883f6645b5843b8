#pragma once
// The remote configuration: a small JSON document that changes tunable values without a new
// build. The record of the last good copy (its known members, never the document's text) is
// kept plain in the save under "game_config_" + versionAPI and read back when the controller
// is made, so it serves the next launch without network.
// Where the document comes from is content/config/remote.json.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/GameObject.h"
#include "platform/Http.h"
#include "platform/ProcessState.h"
#include "platform/Task.h"

namespace platform {
class Content;
}

namespace services {

struct AdUnitIds {
    std::string androidInterstitial, iosInterstitial, androidBanner, iosBanner, androidRewarded, iosRewarded;
};

struct GameConfig {
    AdUnitIds adUnitIds;
    int adPeriod = 0;
    int rewardedVideoPeriod = 0;  // seconds between two videos a reward button offers
    int rewardedVideoAmount = 0;
    std::string androidPackageID, iosAppID, macAppID, socialPageID;
};

// Members are read by name; a missing member is 0 or empty (not the shipped default), an
// unknown one is ignored, and one of the wrong kind or out of range (docs/services.md)
// keeps its value in `inUse` and is named in `problems`.
GameConfig ParseGameConfig(const nlohmann::json& doc, const GameConfig& inUse, std::string* problems = nullptr);
nlohmann::json GameConfigToJson(const GameConfig& config);

// Where the document is fetched from, and the limits of the download.
struct RemoteSettings {
    std::string rootUrl = "content:remote/";
    std::string versionAPI = "1";
    int timeoutMs = 10000;
    size_t maxBytes = 64 * 1024;
    GameConfig defaults;  // serves until a stored or downloaded copy replaces it
};

class ConnectServer : public platform::Component {
public:
    using OnGetDataSuccess = std::function<void(const std::string&)>;
    // Read from content/config/remote.json (LoadSettings); every controller copies them.
    static RemoteSettings settings;
    // Throws ContentError naming the field.
    static void LoadSettings(const platform::Content& content);
    // "content:" addresses name a file inside content/; anything else must be http(s).
    static bool IsContentAddress(const std::string& address);

    std::string rootUrl, versionAPI;

    // Downloads url and passes a non-empty body to onGetDataSuccess on the main thread;
    // an error is logged and nothing else happens.
    platform::Task GetDataFromServer(std::string url, OnGetDataSuccess onGetDataSuccess);
    // The download path; tests and other builds put their own in.
    void UseHttpClient(std::unique_ptr<platform::HttpClient> client) { http_ = std::move(client); }
    bool downloading() const { return downloading_; }

    void Awake() override;

private:
    std::unique_ptr<platform::HttpClient> http_;
    bool downloading_ = false;
};

class ConfigController : public ConnectServer, public platform::Singleton<ConfigController> {
public:
    using platform::Singleton<ConfigController>::instance;
    enum class Source { Default, Stored, Downloaded };

    GameConfig config;
    Source source = Source::Default;

    // The record in use: the controller's, or the defaults when there is none.
    static const GameConfig& Config();
    std::string KeyPref() const { return "game_config_" + versionAPI; }
    // Reads the stored copy; false (with a log line) when there is none or it is not a record.
    bool GetConfig();
    // A document that is not a JSON object is neither stored nor applied; one with bad
    // members is applied without them and not stored over a good stored copy.
    bool ApplyConfig(const std::string& data);
    std::string ConfigAddress() const { return rootUrl + versionAPI + "/config.txt"; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DumpState(nlohmann::json& out) const override;

private:
    struct Parsed {
        GameConfig record;
        bool clean;  // every member present was of the right kind and in range
    };
    // Whether the stored copy is one with no bad members.
    bool storedGood_ = false;

    static std::optional<Parsed> Parse(const std::string& text, const GameConfig& inUse, const std::string& what);
    void Use(const GameConfig& record, Source from);
};

}  // namespace services

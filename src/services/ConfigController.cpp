/*
 * Keeps a record of tunable game values that starts from the shipped defaults and can be replaced
 * by a stored copy and then by a fetched document. LoadSettings fills the shared settings first; a
 * controller copies the address parts from them in Awake, applies the stored copy there, and
 * begins the fetch in Start. Both replacements go through Parse and Use, so they are checked and
 * applied alike. A fetched document is saved only after it parses, and a failed fetch or parse
 * leaves the record in use as it was.
 */
#include "services/ConfigController.h"

#include <nlohmann/json.hpp>

#include "meta/CPlayerPrefs.h"
#include "meta/CUtils.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registry.h"

namespace services {

RemoteSettings ConnectServer::settings;

// Enrolled so a reset puts the shipped settings back.
const bool kStaticsKept = platform::ProcessState::Keep(ConnectServer::settings);

namespace {

constexpr const char* kSettingsFile = "config/remote.json";
constexpr const char* kContentScheme = "content:";
constexpr int kMaxTimeoutMs = 60000;
constexpr size_t kMaxDocumentBytes = 16u << 20;

// Copies one member into a field if the kinds match and leaves the field alone otherwise. A
// missing member is no problem, but one of the wrong kind has its name added to the list, as in
// "adPeriod, iosAppID".
template <class T>
void Read(const nlohmann::json& doc, const char* name, T& into, std::string* problems) {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    bool fits;
    if constexpr (std::is_same_v<T, int>)
        fits = it->is_number_integer() && *it >= std::numeric_limits<int>::min() && *it <= std::numeric_limits<int>::max();
    else
        fits = it->is_string();
    if (fits) {
        into = it->template get<T>();
    } else if (problems) {
        if (!problems->empty()) *problems += ", ";
        *problems += name;
    }
}

// The text becomes part of both the save key and the document address, so slashes and spaces are
// refused. Reading the bytes as unsigned char keeps isalnum defined for values above 127.
bool IsVersionText(const std::string& v) {
    if (v.empty() || v.size() > 40) return false;
    for (unsigned char c : v)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

// Works on a copy of the defaults, so a document that is not an object returns them unchanged.
// With a null problems pointer, members of the wrong kind are passed over silently.
GameConfig ParseGameConfig(const nlohmann::json& doc, const GameConfig& defaults, std::string* problems) {
    GameConfig c = defaults;
    if (!doc.is_object()) return c;
    if (auto ids = doc.find("adUnitIds"); ids != doc.end()) {
        if (ids->is_object()) {
            Read(*ids, "androidInterstitial", c.adUnitIds.androidInterstitial, problems);
            Read(*ids, "iosInterstitial", c.adUnitIds.iosInterstitial, problems);
            Read(*ids, "androidBanner", c.adUnitIds.androidBanner, problems);
            Read(*ids, "iosBanner", c.adUnitIds.iosBanner, problems);
            Read(*ids, "androidRewarded", c.adUnitIds.androidRewarded, problems);
            Read(*ids, "iosRewarded", c.adUnitIds.iosRewarded, problems);
        } else if (problems) {
            *problems += problems->empty() ? "adUnitIds" : ", adUnitIds";
        }
    }
    Read(doc, "adPeriod", c.adPeriod, problems);
    Read(doc, "rewardedVideoPeriod", c.rewardedVideoPeriod, problems);
    Read(doc, "rewardedVideoAmount", c.rewardedVideoAmount, problems);
    Read(doc, "androidPackageID", c.androidPackageID, problems);
    Read(doc, "iosAppID", c.iosAppID, problems);
    Read(doc, "macAppID", c.macAppID, problems);
    Read(doc, "socialPageID", c.socialPageID, problems);
    return c;
}

// The member names match those ParseGameConfig reads, so the output parses back to the same
// record.
nlohmann::json GameConfigToJson(const GameConfig& c) {
    const auto& a = c.adUnitIds;
    return {{"adUnitIds",
             {{"androidInterstitial", a.androidInterstitial},
              {"iosInterstitial", a.iosInterstitial},
              {"androidBanner", a.androidBanner},
              {"iosBanner", a.iosBanner},
              {"androidRewarded", a.androidRewarded},
              {"iosRewarded", a.iosRewarded}}},
            {"adPeriod", c.adPeriod},
            {"rewardedVideoPeriod", c.rewardedVideoPeriod},
            {"rewardedVideoAmount", c.rewardedVideoAmount},
            {"androidPackageID", c.androidPackageID},
            {"iosAppID", c.iosAppID},
            {"macAppID", c.macAppID},
            {"socialPageID", c.socialPageID}};
}

bool ConnectServer::IsContentAddress(const std::string& address) {
    if (address.rfind(kContentScheme, 0) != 0) return false;
    std::string path = address.substr(std::char_traits<char>::length(kContentScheme));
    // A file inside content/, never a way out of it.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    // Walks the parts between slashes. Only a whole part equal to ".." is refused, so "a..b"
    // passes; "remote/" ends in an empty part, which is accepted.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    for (unsigned char c : path)
        if (c < ' ' || c == 0x7F) return false;
    return true;
}

void ConnectServer::LoadSettings(const platform::Content& content) {
    platform::ConfigDocument config(content, kSettingsFile, {"rootUrl", "versionAPI", "timeoutSeconds", "maxBytes", "defaults"});
    const auto& doc = config.json();
    // Values gather in a local record, so a field that fails leaves the shared settings as they
    // were.
    RemoteSettings s;
    // Relies on Fail throwing: the return below would otherwise read a member that is missing or
    // not text.
    auto text = [&](const char* key) {
        if (!doc.contains(key) || !doc[key].is_string()) config.Fail(key, "must be a text");
        return doc[key].get<std::string>();
    };
    s.rootUrl = text("rootUrl");
    if (!IsContentAddress(s.rootUrl) && !platform::IsWebAddress(s.rootUrl))
        config.Fail("rootUrl", "must be an http:// or https:// address, or content: and a folder inside content/");
    s.versionAPI = text("versionAPI");
    if (!IsVersionText(s.versionAPI)) config.Fail("versionAPI", "must be letters, digits, dots, dashes or underscores");
    if (doc.contains("timeoutSeconds")) {
        const auto& t = doc["timeoutSeconds"];
        if (!t.is_number() || t.get<double>() <= 0 || t.get<double>() * 1000 > kMaxTimeoutMs)
            config.Fail("timeoutSeconds", "must be a number of seconds above 0 and at most 60");
        // The cast drops fractions: 2.5 seconds gives 2500 ms, while 0.0005 gives 0 and is raised
        // to 1 so the timeout stays positive.
        s.timeoutMs = std::max(1, static_cast<int>(t.get<double>() * 1000));
    }
    if (doc.contains("maxBytes")) {
        const auto& m = doc["maxBytes"];
        if (!m.is_number_integer() || m.get<long long>() < 1 || m.get<long long>() > static_cast<long long>(kMaxDocumentBytes))
            config.Fail("maxBytes", "must be a whole number of bytes from 1 to 16777216");
        s.maxBytes = m.get<size_t>();
    }
    if (doc.contains("defaults")) {
        if (!doc["defaults"].is_object()) config.Fail("defaults", "must be an object of configuration values");
        std::string problems;
        // Shipped defaults start from an empty record. A wrong kind stops loading here, whereas
        // Parse logs it and carries on.
        s.defaults = ParseGameConfig(doc["defaults"], {}, &problems);
        if (!problems.empty()) config.Fail("defaults", "values of the wrong kind: " + problems);
    }
    settings = std::move(s);
}

void ConnectServer::Awake() {
    rootUrl = settings.rootUrl;
    versionAPI = settings.versionAPI;
    // A client put in through UseHttpClient before this call is kept.
    if (!http_) http_ = platform::MakeHttpClient();
}

// The address and the callback are taken by value because the coroutine still needs them after its
// wait. A content address finishes without waiting; a web address is polled until the request is
// done.
platform::Task ConnectServer::GetDataFromServer(std::string url, OnGetDataSuccess onGetDataSuccess) {
    downloading_ = true;
    platform::HttpGetResult result;
    if (IsContentAddress(url)) {
        // The shipped document: read from content/, with the same limits as a download.
        std::string relative = url.substr(std::char_traits<char>::length(kContentScheme));
        const auto& content = engine().content();
        if (!content.Exists(relative)) {
            result.error = "no file " + relative + " in the content";
        } else {
            try {
                result.body = content.ReadText(relative);
            } catch (const platform::ContentError& e) {
                result.error = e.what();
            }
            // A body of exactly maxBytes passes. After a failed read the body is still empty, so
            // the read error is not replaced here.
            if (result.body.size() > settings.maxBytes) {
                result.body.clear();
                result.error = "the document is larger than " + std::to_string(settings.maxBytes) + " bytes";
            }
        }
    } else if (!http_) {
        result.error = "no download path";
    } else {
        auto request = http_->Get(url, {.timeoutMs = settings.timeoutMs, .maxBytes = settings.maxBytes});
        co_await platform::WaitUntil([&request] { return request->Done(); });
        result = request->Result();
    }
    // Cleared before the early returns and the callback, so downloading() is already false when
    // the result is handled.
    downloading_ = false;
    if (!result.error.empty()) {
        platform::Log::Error("Error: GetDataFromServer - " + result.error);
        co_return;
    }
    if (result.body.empty()) co_return;
    onGetDataSuccess(result.body);
}

// The reference points into the live controller or the shared settings, so copy the record if it
// must outlast the controller.
const GameConfig& ConfigController::Config() { return instance ? instance->config : settings.defaults; }

std::optional<GameConfig> ConfigController::Parse(const std::string& text, const GameConfig& base, const std::string& what) {
    // The last argument turns parse exceptions off; broken text comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        platform::Log::Warning("remote configuration: the " + what + " is not a JSON object; it is not used");
        return std::nullopt;
    }
    std::string problems;
    GameConfig record = ParseGameConfig(doc, base, &problems);
    if (!problems.empty())
        platform::Log::Warning("remote configuration: the " + what + " has values of the wrong kind, kept as they were: " +
                               problems);
    return record;
}

// An empty androidPackageID leaves the current package name alone. So does an invalid one, though
// config still holds the refused text.
void ConfigController::Use(const GameConfig& record, Source from) {
    config = record;
    source = from;
    // The store address leaves the game: the same check the shipped identifier gets.
    if (!config.androidPackageID.empty()) {
        if (meta::CUtils::IsValidPackageName(config.androidPackageID))
            meta::CUtils::packageName = config.androidPackageID;
        else
            platform::Log::Warning("remote configuration: androidPackageID is not a package identifier; the rate prompt keeps " +
                                   meta::CUtils::packageName);
    }
}

bool ConfigController::GetConfig() {
    const std::string key = KeyPref();
    if (!meta::CPlayerPrefs::HasKey(key)) return false;
    const bool encrypted = meta::CPlayerPrefs::usingRijndael();
    // The copy is stored plain, so encryption is switched off for this read and then put back to
    // its earlier state for other preferences.
    meta::CPlayerPrefs::useRijndael(false);
    std::string text = meta::CPlayerPrefs::GetString(key);
    meta::CPlayerPrefs::useRijndael(encrypted);
    auto record = Parse(text, {}, "stored copy");
    if (!record) return false;
    Use(*record, Source::Stored);
    return true;
}

bool ConfigController::ApplyConfig(const std::string& data) {
    // Checked before it is stored: a bad document would otherwise be read at every launch.
    auto record = Parse(data, {}, "downloaded document");
    if (!record) return false;
    const bool encrypted = meta::CPlayerPrefs::usingRijndael();
    meta::CPlayerPrefs::useRijndael(false);
    // Stores the received text rather than the parsed record, so GetConfig later parses the same
    // document from the same empty base.
    meta::CPlayerPrefs::SetString(KeyPref(), data);
    meta::CPlayerPrefs::useRijndael(encrypted);
    meta::CPlayerPrefs::Save();
    Use(*record, Source::Downloaded);
    return true;
}

void ConfigController::Awake() {
    // Must come before GetConfig, because KeyPref needs versionAPI: "1" gives the key
    // "game_config_1".
    ConnectServer::Awake();
    SetInstance();
    // Assigned directly rather than through Use, so the source stays Default and the package name
    // is untouched.
    config = settings.defaults;
    GetConfig();
}

void ConfigController::Start() {
    // The download may end after the controller is gone, so the callback holds a handle and does
    // nothing if it yields null.
    StartCoroutine(GetDataFromServer(ConfigAddress(), [self = Self<ConfigController>()](const std::string& data) {
        if (auto* c = self.get()) c->ApplyConfig(data);
    }));
}

void ConfigController::OnDestroy() { ClearInstance(); }

void ConfigController::DumpState(nlohmann::json& out) const {
    // Indexed by the value of Source, so the order must follow that enum.
    static constexpr const char* kSources[] = {"default", "stored", "downloaded"};
    out["key"] = KeyPref();
    out["address"] = ConfigAddress();
    out["source"] = kSources[static_cast<int>(source)];
    out["downloading"] = downloading();
    out["config"] = GameConfigToJson(config);
}

}  // namespace services

/*
 * Keeps the tunable values of the game and replaces them in stages: shipped defaults, then the
 * copy in the save, then a fetched document. LoadSettings fills the static settings, which must
 * happen before a controller wakes because Awake copies the address parts from them. Awake puts
 * the defaults and the stored copy in use; Start then launches GetDataFromServer, whose callback
 * ends in ApplyConfig. Stored and downloaded text both go through Parse and ParseGameConfig, which
 * check every known member and fall back to the record in use, and both end in Use. A fetch that
 * fails leaves the current record as it is.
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
// The message in LoadSettings spells this limit out as 60 seconds, so the two have to change
// together.
constexpr int kMaxTimeoutMs = 60000;
// Well below what the save holds (4 MiB), though only the known members are stored.
constexpr size_t kMaxDocumentBytes = 1u << 20;
// Ranges of the members: a day between videos or ads at most, a reward of at most 1000.
constexpr int kMaxPeriodSeconds = 86400;
constexpr int kMaxRewardAmount = 1000;
// Identifiers and page names are short; a longer text is not one.
constexpr size_t kMaxTextBytes = 256;
// Nothing the record reads is deeper than root, adUnitIds, an id.
constexpr int kMaxDocumentDepth = 2;

// Callers take an empty problem list to mean a clean document, so every rejected value has to be
// named through here. A null list means the caller does not want the names.
void AddProblem(std::string* problems, const std::string& what) {
    if (!problems) return;
    if (!problems->empty()) *problems += ", ";
    *problems += what;
}

// A member present in the document: its value when it is of the right kind and in range,
// otherwise the value in use and a problem named. A missing member is left as it is.
void ReadInt(const nlohmann::json& doc, const char* name, int max, int inUse, int& into, std::string* problems) {
    // A missing member and a rejected one end differently. With 60 in use for adPeriod, a document
    // without it leaves the new record's 0, while 90000 is above 86400, is named as a problem and
    // gives 60.
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if (!it->is_number_integer()) {
        // A number is short to quote; anything else may be long.
        const std::string what = it->is_number() ? it->dump()
                                                 : std::string(it->is_array() || it->is_object() ? "an " : "a ") + it->type_name();
        // Integers are compared in the signedness they were parsed with: a value too large for
        // int64_t would turn negative if read as signed, and a negative one would turn huge if
        // read as unsigned. Only after this range check is the narrowing to int harmless.
        AddProblem(problems, std::string(name) + " (" + what + " is not a whole number)");
    } else if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(max)
                                        : (it->get<int64_t>() < 0 || it->get<int64_t>() > max)) {
        AddProblem(problems, std::string(name) + " (" + it->dump() + " is not from 0 to " + std::to_string(max) + ")");
    } else {
        into = it->get<int>();
        return;
    }
    into = inUse;
}

// Follows the same rule as ReadInt for missing and rejected members. The limit counts bytes, so
// text outside ASCII reaches it with fewer characters. The prefix appears only in the problem's
// name, as in "adUnitIds.iosBanner"; the lookup uses the bare name.
void ReadText(const nlohmann::json& doc, const std::string& name, const std::string& inUse, std::string& into,
              std::string* problems, const char* prefix = "") {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if (!it->is_string()) {
        AddProblem(problems, prefix + name + " (not a text)");
    } else if (it->get_ref<const std::string&>().size() > kMaxTextBytes) {
        AddProblem(problems, prefix + name + " (longer than " + std::to_string(kMaxTextBytes) + " bytes)");
    } else {
        into = it->get<std::string>();
        return;
    }
    into = inUse;
}

// The version becomes a part of both the fetched address and the save key: "1" gives
// "content:remote/1/config.txt" with the default root, and "game_config_1". Leaving out slashes
// and spaces keeps it one path segment.
bool IsVersionText(const std::string& v) {
    if (v.empty() || v.size() > 40) return false;
    // Read as unsigned char because std::isalnum is undefined for negative values, which a plain
    // char can hold for bytes above 0x7F.
    for (unsigned char c : v)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

// Starts from an empty record and not from inUse, which is why members the document leaves out
// come back as 0 or empty. inUse is consulted only for members that are present but rejected.
GameConfig ParseGameConfig(const nlohmann::json& doc, const GameConfig& inUse, std::string* problems) {
    GameConfig c;
    // No problem is named for this case; both Parse and LoadSettings check for an object before
    // calling.
    if (!doc.is_object()) return c;
    if (auto ids = doc.find("adUnitIds"); ids != doc.end()) {
        const AdUnitIds& was = inUse.adUnitIds;
        AdUnitIds& a = c.adUnitIds;
        if (ids->is_object()) {
            ReadText(*ids, "androidInterstitial", was.androidInterstitial, a.androidInterstitial, problems, "adUnitIds.");
            ReadText(*ids, "iosInterstitial", was.iosInterstitial, a.iosInterstitial, problems, "adUnitIds.");
            ReadText(*ids, "androidBanner", was.androidBanner, a.androidBanner, problems, "adUnitIds.");
            ReadText(*ids, "iosBanner", was.iosBanner, a.iosBanner, problems, "adUnitIds.");
            ReadText(*ids, "androidRewarded", was.androidRewarded, a.androidRewarded, problems, "adUnitIds.");
            ReadText(*ids, "iosRewarded", was.iosRewarded, a.iosRewarded, problems, "adUnitIds.");
        } else {
            AddProblem(problems, "adUnitIds (not an object)");
            // With the group itself of the wrong kind there is nothing to read one by one, so all
            // six identifiers stay as they were. A missing group leaves them empty.
            a = was;
        }
    }
    ReadInt(doc, "adPeriod", kMaxPeriodSeconds, inUse.adPeriod, c.adPeriod, problems);
    ReadInt(doc, "rewardedVideoPeriod", kMaxPeriodSeconds, inUse.rewardedVideoPeriod, c.rewardedVideoPeriod, problems);
    ReadInt(doc, "rewardedVideoAmount", kMaxRewardAmount, inUse.rewardedVideoAmount, c.rewardedVideoAmount, problems);
    ReadText(doc, "androidPackageID", inUse.androidPackageID, c.androidPackageID, problems);
    // The store address leaves the game: the check the shipped identifier gets.
    if (!c.androidPackageID.empty() && !meta::CUtils::IsValidPackageName(c.androidPackageID)) {
        AddProblem(problems, "androidPackageID (not a package identifier)");
        c.androidPackageID = inUse.androidPackageID;
    }
    ReadText(doc, "iosAppID", inUse.iosAppID, c.iosAppID, problems);
    ReadText(doc, "macAppID", inUse.macAppID, c.macAppID, problems);
    ReadText(doc, "socialPageID", inUse.socialPageID, c.socialPageID, problems);
    return c;
}

// The counterpart of ParseGameConfig: names and nesting must match in both. A member written under
// another name here would be read back from the save as missing, and so as 0 or empty.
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

// Checks rootUrl when the settings load and the complete address again when it is fetched.
// "content:remote/1/config.txt" passes; "content:/remote" and "content:remote/../x" do not.
bool ConnectServer::IsContentAddress(const std::string& address) {
    if (address.rfind(kContentScheme, 0) != 0) return false;
    std::string path = address.substr(std::char_traits<char>::length(kContentScheme));
    // A file inside content/, never a way out of it.
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
    // Compares whole path segments, so "a..b" is allowed while ".." is refused anywhere in the
    // path. Each round moves start past the next slash; the last segment sets it to size + 1,
    // which ends the loop.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    // Unsigned again, so that the bytes of UTF-8 names, 0x80 and up, do not count as negative and
    // get refused as control characters.
    for (unsigned char c : path)
        if (c < ' ' || c == 0x7F) return false;
    return true;
}

void ConnectServer::LoadSettings(const platform::Content& content) {
    platform::ConfigDocument config(content, kSettingsFile, {"rootUrl", "versionAPI", "timeoutSeconds", "maxBytes", "defaults"});
    const auto& doc = config.json();
    // Everything is gathered in a local record and moved into settings at the end, so a field that
    // fails leaves the previous settings whole. Optional fields that are absent keep the values
    // RemoteSettings starts with.
    RemoteSettings s;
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
        // The conversion cuts off fractions: 2.5 seconds gives 2500, but 0.0004 would give 0, so
        // the result is raised to at least one millisecond.
        s.timeoutMs = std::max(1, static_cast<int>(t.get<double>() * 1000));
    }
    if (doc.contains("maxBytes")) {
        const auto& m = doc["maxBytes"];
        // An unsigned value beyond the range of long long converts to a negative one and is caught
        // by the lower bound.
        if (!m.is_number_integer() || m.get<long long>() < 1 || m.get<long long>() > static_cast<long long>(kMaxDocumentBytes))
            config.Fail("maxBytes", "must be a whole number of bytes from 1 to " + std::to_string(kMaxDocumentBytes));
        s.maxBytes = m.get<size_t>();
    }
    if (doc.contains("defaults")) {
        if (!doc["defaults"].is_object()) config.Fail("defaults", "must be an object of configuration values");
        std::string problems;
        // Shipped defaults are held to a stricter rule than a download: one bad member rejects the
        // configuration, since there is no earlier value to keep.
        s.defaults = ParseGameConfig(doc["defaults"], {}, &problems);
        if (!problems.empty()) config.Fail("defaults", "values of the wrong kind or out of range: " + problems);
    }
    settings = std::move(s);
}

void ConnectServer::Awake() {
    rootUrl = settings.rootUrl;
    versionAPI = settings.versionAPI;
    // A client put in with UseHttpClient before Awake is kept.
    if (!http_) http_ = platform::MakeHttpClient();
}

// A coroutine: url and the callback are taken by value so that they live in its frame across the
// wait. All three sources of a body, error or empty answer meet in one result, so the checks at
// the end are the same for content files and downloads.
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
            // The size is known only once the file is read. The body is cleared too, though the
            // error alone already keeps it from the callback.
            if (result.body.size() > settings.maxBytes) {
                result.body.clear();
                result.error = "the document is larger than " + std::to_string(settings.maxBytes) + " bytes";
            }
        }
    } else if (!http_) {
        result.error = "no download path";
    } else {
        auto request = http_->Get(url, {.timeoutMs = settings.timeoutMs, .maxBytes = settings.maxBytes});
        // Gives control back until the request is done. The reference capture holds because
        // request is a local of the suspended coroutine.
        co_await platform::WaitUntil([&request] { return request->Done(); });
        result = request->Result();
    }
    // Cleared before the error checks and the callback, so every way out leaves it false and
    // ApplyConfig already sees the download as finished.
    downloading_ = false;
    if (!result.error.empty()) {
        platform::Log::Error("Error: GetDataFromServer - " + result.error);
        co_return;
    }
    // An empty answer is no configuration: the download failed, whatever the status says.
    if (result.body.empty()) {
        platform::Log::Error("Error: GetDataFromServer - the document is empty" +
                             (result.status ? " (HTTP status " + std::to_string(result.status) + ")" : std::string()));
        co_return;
    }
    onGetDataSuccess(result.body);
}

// Returns a reference to the live record, so a caller that holds on to it sees later changes made
// by Use. Copy the values that must stay the same, or outlive the controller.
const GameConfig& ConfigController::Config() { return instance ? instance->config : settings.defaults; }

std::optional<ConfigController::Parsed> ConfigController::Parse(const std::string& text, const GameConfig& inUse,
                                                                const std::string& what) {
    // Parts deeper than the record reads are dropped as they are read, never built.
    nlohmann::json doc = nlohmann::json::parse(
        text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= kMaxDocumentDepth; }, false);
    // The last argument of parse turns exceptions off, so malformed text arrives here as a
    // discarded value. An array or a bare number parses well but is no record either.
    if (doc.is_discarded() || !doc.is_object()) {
        platform::Log::Warning("remote configuration: the " + what + " is not a JSON object; it is not used");
        return std::nullopt;
    }
    std::string problems;
    Parsed parsed{ParseGameConfig(doc, inUse, &problems), problems.empty()};
    if (!problems.empty())
        platform::Log::Warning("remote configuration: the " + what +
                               " has values of the wrong kind or out of range, kept as they were: " + problems);
    return parsed;
}

// The single place where record and source change, so they stay in step. An empty package
// identifier leaves meta::CUtils::packageName at its present value.
void ConfigController::Use(const GameConfig& record, Source from) {
    config = record;
    source = from;
    // ParseGameConfig let only a package identifier through.
    if (!config.androidPackageID.empty()) meta::CUtils::packageName = config.androidPackageID;
}

bool ConfigController::GetConfig() {
    const std::string key = KeyPref();
    // Reset first so that both early returns leave it false; the next download is then stored even
    // if some of its members are bad.
    storedGood_ = false;
    if (!meta::CPlayerPrefs::HasKey(key)) return false;
    // The encryption switch is shared by all users of CPlayerPrefs. It is off just for this read,
    // as the copy is stored plain, and then returns to what it was.
    const bool encrypted = meta::CPlayerPrefs::usingRijndael();
    meta::CPlayerPrefs::useRijndael(false);
    std::string text = meta::CPlayerPrefs::GetString(key);
    meta::CPlayerPrefs::useRijndael(encrypted);
    auto parsed = Parse(text, config, "stored copy");
    if (!parsed) return false;
    storedGood_ = parsed->clean;
    Use(parsed->record, Source::Stored);
    return true;
}

bool ConfigController::ApplyConfig(const std::string& data) {
    // Checked before it is stored: a bad document would otherwise be read at every launch.
    auto parsed = Parse(data, config, "downloaded document");
    if (!parsed) return false;
    // A document with bad members still brings its good ones, but a good copy stays stored.
    if (parsed->clean || !storedGood_) {
        // Reached when the document is clean or when there is no good copy to lose. The write has
        // to use the same plain mode as the read in GetConfig.
        const bool encrypted = meta::CPlayerPrefs::usingRijndael();
        meta::CPlayerPrefs::useRijndael(false);
        // The record, not the text: unknown members never take room in the save.
        meta::CPlayerPrefs::SetString(KeyPref(), GameConfigToJson(parsed->record).dump());
        meta::CPlayerPrefs::useRijndael(encrypted);
        meta::CPlayerPrefs::Save();
        // True even for a document with bad members, because the record written has the values in
        // use in their place: an adPeriod of 90000 with 60 in use is stored as 60.
        storedGood_ = true;
    } else {
        platform::Log::Warning("remote configuration: the downloaded document is not stored over the good stored copy");
    }
    // Applied whether or not it was stored, so this run gets the good members while the next
    // launch starts from the older copy.
    Use(parsed->record, Source::Downloaded);
    return true;
}

// The order matters: ConnectServer::Awake sets versionAPI, which the save key needs, and the
// defaults must be in config before GetConfig, which falls back to them for bad members of the
// stored copy.
void ConfigController::Awake() {
    ConnectServer::Awake();
    SetInstance();
    config = settings.defaults;
    GetConfig();
}

void ConfigController::Start() {
    // The callback reaches the controller through a reference it tests first, so a document
    // arriving after the controller is gone is dropped.
    StartCoroutine(GetDataFromServer(ConfigAddress(), [self = Self<ConfigController>()](const std::string& data) {
        if (auto* c = self.get()) c->ApplyConfig(data);
    }));
}

void ConfigController::OnDestroy() { ClearInstance(); }

void ConfigController::DumpState(nlohmann::json& out) const {
    // Indexed by the value of Source, so the names must keep the order of that enum.
    static constexpr const char* kSources[] = {"default", "stored", "downloaded"};
    out["key"] = KeyPref();
    out["address"] = ConfigAddress();
    out["source"] = kSources[static_cast<int>(source)];
    out["downloading"] = downloading();
    out["config"] = GameConfigToJson(config);
}

}  // namespace services

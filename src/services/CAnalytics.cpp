/*
 * Turns game events into named reports and hands them to one process-wide sink. LoadConfig chooses
 * that sink from the configuration, so it has to run before any report can go out. The LogEvent
 * overloads and LogLevelUp only build parameter lists; they all pass through Send, which drops the
 * report while there is no sink. Both the file and the HTTP sink write the text made by ToJson, so
 * a change of format there reaches both.
 */
#include "services/CAnalytics.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Content.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Registry.h"

namespace services {

std::unique_ptr<IAnalyticsSink> CAnalytics::sink;

// Enrolled so a reset puts these back to their start-up values.
const bool kStaticsKept =
    platform::ProcessState::Enrol([] { CAnalytics::sink.reset(); }, platform::ProcessState::Emptied(CAnalytics::sink));

// LogEvent(3), for example, becomes
// {"event":"select_content","parameters":{"content_type":"Level:3"}}. If two parameters share a
// name, the later value replaces the earlier one.
std::string CAnalytics::ToJson(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // Parameters keep their order, as the service lists them.
    nlohmann::ordered_json j;
    j["event"] = name;
    // Made an object explicitly, so an empty parameter list is written as {} and not as null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // The visit keeps the type held by the variant: a double is written as a JSON number, a string
    // as quoted text.
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    j["parameters"] = std::move(params);
    return j.dump();
}

void FileAnalyticsSink::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    std::error_code ec;
    // With the error code passed in, a failure here does not throw; it shows up as a failed open
    // below.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << CAnalytics::ToJson(name, parameters) << "\n";
    if (!out && !warned_) {
        warned_ = true;
        platform::Log::Warning("analytics: cannot write " + path_ + "; reports are dropped");
    }
}

HttpAnalyticsSink::HttpAnalyticsSink(std::string address)
    : queue_(std::make_unique<platform::HttpPostQueue>(std::move(address))) {}
// Defined here because the header only declares HttpPostQueue, and unique_ptr needs the complete
// type to delete it.
HttpAnalyticsSink::~HttpAnalyticsSink() = default;

void HttpAnalyticsSink::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // Failures are counted by the worker and reported here, on the main thread, once each.
    if (size_t f = queue_->failures(); f > reportedFailures_) {
        platform::Log::Warning("analytics: " + std::to_string(f - reportedFailures_) + " report(s) could not be sent");
        // The count is a running total: with 3 already reported and 5 now, the warning says 2. It
        // is read once, so failures added meanwhile wait for the next event.
        reportedFailures_ = f;
    }
    queue_->Post(CAnalytics::ToJson(name, parameters));
}

// The sink is replaced only after the checks for its kind have passed, so a configuration that
// fails leaves the earlier sink in place.
void CAnalytics::LoadConfig(const platform::Content& content, const std::string& dataDir) {
    platform::ConfigDocument config(content, "config/analytics.json", {"sink", "address"});
    const auto& doc = config.json();
    std::string kind = doc.contains("sink") && doc["sink"].is_string() ? doc["sink"].get<std::string>() : "";
    if (kind == "none") {
        sink.reset();
    } else if (kind == "file") {
        // A run that keeps its settings in memory keeps no report file either.
        if (dataDir.empty()) {
            sink.reset();
            return;
        }
        sink = std::make_unique<FileAnalyticsSink>((std::filesystem::path(dataDir) / "analytics.jsonl").string());
    } else if (kind == "http") {
        if (!doc.contains("address") || !doc["address"].is_string() || !platform::IsWebAddress(doc["address"].get<std::string>()))
            config.Fail("address", "must be an http:// or https:// address");
        sink = std::make_unique<HttpAnalyticsSink>(doc["address"].get<std::string>());
    } else {
        config.Fail("sink", "must be \"file\", \"http\" or \"none\"");
    }
}

void CAnalytics::Send(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (sink) sink->LogEvent(name, parameters);
}

void CAnalytics::LogEvent(int contentType) {
    Send(AnalyticsNames::EventSelectContent, {{AnalyticsNames::ParameterContentType, "Level:" + std::to_string(contentType)}});
}

void CAnalytics::LogEvent(const std::string& contentType, const std::string& itemID) {
    Send(AnalyticsNames::EventSelectContent,
         {{AnalyticsNames::ParameterContentType, contentType}, {AnalyticsNames::ParameterItemId, itemID}});
}

void CAnalytics::LogEvent(const std::string& contentType, const std::string& itemID, double value) {
    Send(AnalyticsNames::EventSelectContent, {{AnalyticsNames::ParameterContentType, contentType},
                                              {AnalyticsNames::ParameterItemId, itemID},
                                              {AnalyticsNames::ParameterValue, value}});
}

void CAnalytics::LogLevelUp(int Levelup) {
    Send(AnalyticsNames::EventLevelUp, {{AnalyticsNames::ParameterLevel, "LevelUp:" + std::to_string(Levelup)}});
}

}  // namespace services

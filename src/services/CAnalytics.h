#pragma once
// Usage reports: which levels players start. Reports go to a sink chosen by
// content/config/analytics.json; a report that cannot be delivered never affects play.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class Content;
class HttpPostQueue;
}  // namespace platform

namespace services {

// The service's standard names.
struct AnalyticsNames {
    static constexpr const char* EventSelectContent = "select_content";
    static constexpr const char* EventLevelUp = "level_up";
    static constexpr const char* ParameterContentType = "content_type";
    static constexpr const char* ParameterItemId = "item_id";
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* ParameterLevel = "level";
};

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;
};

class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

// One JSON line per event, appended to a file (analytics.jsonl in the data folder).
class FileAnalyticsSink : public IAnalyticsSink {
public:
    explicit FileAnalyticsSink(std::string path) : path_(std::move(path)) {}
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

private:
    std::string path_;
    bool warned_ = false;
};

// Posts each event as JSON to an address, on a worker thread.
class HttpAnalyticsSink : public IAnalyticsSink {
public:
    explicit HttpAnalyticsSink(std::string address);
    ~HttpAnalyticsSink() override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    platform::HttpPostQueue& queue() { return *queue_; }

private:
    std::unique_ptr<platform::HttpPostQueue> queue_;
    size_t reportedFailures_ = 0;
};

class CAnalytics {
public:
    // Where reports go; none until configured, and then nothing is reported.
    static std::unique_ptr<IAnalyticsSink> sink;
    // Reads content/config/analytics.json: {"sink": "file"} or {"sink": "http", "address": ...}
    // or {"sink": "none"}; throws ContentError naming the field.
    static void LoadConfig(const platform::Content& content, const std::string& dataDir);

    static void LogEvent(int contentType);
    static void LogEvent(const std::string& contentType, const std::string& itemID);
    static void LogEvent(const std::string& contentType, const std::string& itemID, double value);
    static void LogLevelUp(int Levelup);

    // The JSON line a report becomes (also the body that is posted).
    static std::string ToJson(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

private:
    static void Send(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
};

}  // namespace services

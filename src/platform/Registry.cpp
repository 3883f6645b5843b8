#include "platform/Registry.h"

#include <cmath>

namespace platform {

namespace detail {
std::string JsonTypeName(const nlohmann::json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a boolean";
    if (j.is_number_integer()) return "an integer";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array";
    return "an object";
}

std::string Shorten(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t keep = limit > 3 ? limit - 3 : 0;
    // Never cut a UTF-8 sequence in two.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return std::string(text.substr(0, keep)) + "...";
}

std::string Quote(std::string_view text, size_t limit) { return "\"" + Shorten(text, limit) + "\""; }

namespace {
// Writes j into out until out holds more than limit characters; never visits more of the value
// than it shows, so a huge or deeply nested value costs no more than a small one.
void Excerpt(const nlohmann::json& j, size_t limit, std::string& out) {
    // Stops once past the limit, so the caller's Shorten marks the cut.
    if (out.size() > limit) return;
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (out.size() > limit) return;
            if (!first) out += ", ";
            first = false;
            if (j.is_object()) out += Quote(it.key(), limit) + ": ";
            Excerpt(it.value(), limit, out);
        }
        if (out.size() <= limit) out += j.is_array() ? ']' : '}';
    } else if (j.is_string()) {
        // The library's escaping, on no more of the string than can be shown.
        const auto& s = j.get_ref<const std::string&>();
        std::string head = nlohmann::json(s.substr(0, limit)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        out += head;
    } else {
        out += j.dump();
    }
}
}  // namespace

std::string Excerpt(const nlohmann::json& j, size_t limit) {
    std::string out;
    Excerpt(j, limit, out);
    return Shorten(out, limit);
}

void Expected(const char* what, const nlohmann::json& j) {
    throw ContentError(std::string("expected ") + what + ", found " + JsonTypeName(j) + " " + Excerpt(j));
}

void MissingComponent(const InstantiateContext& ctx, std::type_index type, const std::string& path) {
    const TypeInfo* info = ctx.registry ? ctx.registry->Find(type) : nullptr;
    throw ContentError("object at path " + Quote(path) + " has no " +
                       (info ? info->name + " component" : std::string("component of the type")) + " (the field needs one)");
}

namespace {
// A bound as a designer writes it: whole numbers without a fraction.
std::string BoundText(double v) {
    if (std::abs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    return nlohmann::json(v).dump();
}
}  // namespace

void CheckNumber(const nlohmann::json& j, double low, double high) {
    double v = j.get<double>();
    if (!(v >= low && v <= high))
        throw ContentError(Excerpt(j) + " is out of range (" + BoundText(low) + " to " + BoundText(high) + ")");
}
}  // namespace detail

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    // Later entries win, so a derived type may redeclare an inherited field.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        if (it->name == n) return &*it;
    return nullptr;
}

GameObject* InstantiateContext::Resolve(const std::string& path) const {
    if (sceneRoots) {
        std::string first = path.substr(0, path.find('/'));
        std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string{};
        for (GameObject* r : *sceneRoots)
            if (r->name() == first) {
                Transform* t = r->transform().Find(rest);
                if (t) return &t->gameObject();
            }
        return nullptr;
    }
    if (!root) return nullptr;
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : byName_) out.push_back(n);
    return out;
}

}  // namespace platform

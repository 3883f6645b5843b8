#include "platform/Registry.h"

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

void Expected(const char* what, const nlohmann::json& j) {
    std::string shown = j.dump();
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    throw ContentError(std::string("expected ") + what + ", found " + JsonTypeName(j) + " " + shown);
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

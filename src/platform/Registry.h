#pragma once
// The table of component types that content files may name. Each type declares the
// fields a designer may set; a file naming an unknown type or field is an error.
//
//   registry.Register<SpriteRenderer>("SpriteRenderer")
//       .Field("sprite", &SpriteRenderer::sprite)
//       .Field("sortingOrder", &SpriteRenderer::sortingOrder);
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"

namespace platform {

// A content problem; the message names file, object and field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reference to a template (prefab) by name; checked when content loads.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// Enum fields accept an integer, or a name when the enum specialises EnumNames:
//   template <> struct EnumNames<Music::Type> {
//       static constexpr std::pair<const char*, Music::Type> values[] = {{"Main", ...}};
//   };
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

class ComponentRegistry;

// What an instantiation needs to finish reference fields once the whole tree exists.
struct InstantiateContext {
    GameObject* root = nullptr;
    // Scene files have several roots; paths then start with a root name.
    const std::vector<GameObject*>* sceneRoots = nullptr;
    std::vector<std::function<void(InstantiateContext&)>> deferred;
    std::vector<TemplateRef*> templates;
    const ComponentRegistry* registry = nullptr;  // names types in messages
    // Finds an object by path: "" is the root, "A/B" a descendant of it.
    GameObject* Resolve(const std::string& path) const;
};

using FieldApplier = std::function<void(Component&, InstantiateContext&)>;

// What a field's value names, so loading can check it before anything is built.
enum class FieldKind { Value, Template, TemplateList, Object, ObjectList };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Value;
    // Parses a content value once at load; throws ContentError on a bad value.
    std::function<FieldApplier(const nlohmann::json&)> parse;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> factory;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
    // (field, child path): an object field left unset falls back to that child of the
    // component's own object, so content must then have the child.
    std::vector<std::pair<std::string, std::string>> childDefaults;
    const FieldInfo* FindField(std::string_view n) const;
};

namespace detail {
std::string JsonTypeName(const nlohmann::json& j);
[[noreturn]] void Expected(const char* what, const nlohmann::json& j);
// Content text as messages show it: at most limit characters, "..." marking a cut.
std::string Shorten(std::string_view text, size_t limit = 60);
std::string Quote(std::string_view text, size_t limit = 60);
// A short excerpt of a value, however large or deep it is.
std::string Excerpt(const nlohmann::json& j, size_t limit = 40);
// Throws the problem of a reference whose object lacks the component type it needs.
[[noreturn]] void MissingComponent(const InstantiateContext& ctx, std::type_index type, const std::string& path);
// Throws ContentError when the number j is outside [low, high].
void CheckNumber(const nlohmann::json& j, double low, double high);

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsRefVector : std::false_type {};
template <class T, class A>
struct IsRefVector<std::vector<Ref<T>, A>> : std::true_type {
    using Target = T;
};

// Reads a plain (non-reference) value.
template <class M>
M ParseValue(const nlohmann::json& j) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) Expected("a boolean", j);
        return j.get<bool>();
    } else if constexpr (std::is_enum_v<M>) {
        if (j.is_number_integer()) {
            CheckNumber(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            return static_cast<M>(j.get<int>());
        }
        if constexpr (EnumNames<M>::defined) {
            if (j.is_string()) {
                for (const auto& [n, v] : EnumNames<M>::values)
                    if (j.get<std::string>() == n) return v;
                throw ContentError("unknown name " + Quote(j.get<std::string>()));
            }
            Expected("an integer or a name", j);
        }
        Expected("an integer", j);
    } else if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer()) Expected("an integer", j);
        // Compared as doubles: exact for every bound of the types fields use.
        CheckNumber(j, static_cast<double>(std::numeric_limits<M>::min()), static_cast<double>(std::numeric_limits<M>::max()));
        return j.get<M>();
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number()) Expected("a number", j);
        CheckNumber(j, std::numeric_limits<M>::lowest(), std::numeric_limits<M>::max());
        return j.get<M>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string()) Expected("a string", j);
        return j.get<std::string>();
    } else if constexpr (std::is_same_v<M, TemplateRef>) {
        if (j.is_null()) return TemplateRef{};
        if (!j.is_string()) Expected("a template name", j);
        return TemplateRef{j.get<std::string>()};
    } else if constexpr (std::is_same_v<M, Vector2>) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            Expected("[x, y]", j);
        return Vector2{ParseValue<float>(j[0]), ParseValue<float>(j[1])};
    } else if constexpr (std::is_same_v<M, Vector3>) {
        if (!j.is_array() || (j.size() != 2 && j.size() != 3)) Expected("[x, y, z]", j);
        for (const auto& e : j)
            if (!e.is_number()) Expected("[x, y, z]", j);
        return Vector3{ParseValue<float>(j[0]), ParseValue<float>(j[1]), j.size() == 3 ? ParseValue<float>(j[2]) : 0.0f};
    } else if constexpr (std::is_same_v<M, Color>) {
        Color c;
        if (j.is_string() && Color::FromHex(j.get<std::string>().c_str(), c)) return c;
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            for (const auto& e : j)
                if (!e.is_number()) Expected("\"#rrggbb[aa]\" or [r, g, b, a]", j);
            return Color{ParseValue<float>(j[0]), ParseValue<float>(j[1]), ParseValue<float>(j[2]),
                         j.size() == 4 ? ParseValue<float>(j[3]) : 1.0f};
        }
        Expected("\"#rrggbb[aa]\" or [r, g, b, a]", j);
    } else if constexpr (std::is_same_v<M, nlohmann::json>) {
        return j;
    } else {
        static_assert(sizeof(M) == 0, "field type has no content codec");
    }
}

// Resolves a reference field: an object path, or an object path to a component of type T.
template <class T>
Ref<T> ResolveRef(InstantiateContext& ctx, const std::string& path) {
    GameObject* o = ctx.Resolve(path);
    if (!o) throw ContentError("no object at path " + Quote(path));
    if constexpr (std::is_same_v<T, GameObject>) {
        return o->Self();
    } else {
        T* c = o->GetComponent<T>();
        if (!c) MissingComponent(ctx, typeid(T), path);
        return c->template Self<T>();
    }
}

template <class M>
FieldApplier MakeApplier(std::function<M&(Component&)> access, const nlohmann::json& j) {
    if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        if (j.is_null()) return [access](Component& c, InstantiateContext&) { access(c) = nullptr; };
        if (!j.is_string()) Expected("an object path", j);
        std::string path = j.get<std::string>();
        return [access, path](Component& c, InstantiateContext& ctx) {
            Component* cp = &c;
            ctx.deferred.push_back([access, path, cp](InstantiateContext& ctx2) {
                access(*cp) = ResolveRef<T>(ctx2, path);
            });
        };
    } else if constexpr (IsRefVector<M>::value) {
        using T = typename IsRefVector<M>::Target;
        if (!j.is_array()) Expected("an array of object paths", j);
        std::vector<std::string> paths;
        for (const auto& e : j) {
            if (!e.is_string() && !e.is_null()) Expected("an object path", e);
            paths.push_back(e.is_null() ? std::string("\x01") : e.get<std::string>());
        }
        return [access, paths](Component& c, InstantiateContext& ctx) {
            Component* cp = &c;
            ctx.deferred.push_back([access, paths, cp](InstantiateContext& ctx2) {
                M& v = access(*cp);
                v.clear();
                for (const auto& p : paths) v.push_back(p == "\x01" ? Ref<T>() : ResolveRef<T>(ctx2, p));
            });
        };
    } else if constexpr (IsVector<M>::value && !std::is_same_v<M, std::vector<bool>>) {
        using E = typename IsVector<M>::Elem;
        if (!j.is_array()) Expected("an array", j);
        M value;
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                value.push_back(ParseValue<E>(j[i]));
            } catch (const ContentError& e) {
                throw ContentError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        return [access, value](Component& c, InstantiateContext& ctx) {
            M& dst = access(c);
            dst = value;
            if constexpr (std::is_same_v<E, TemplateRef>)
                for (auto& t : dst) ctx.templates.push_back(&t);
        };
    } else {
        M value = ParseValue<M>(j);
        return [access, value](Component& c, InstantiateContext& ctx) {
            M& dst = access(c);
            dst = value;
            if constexpr (std::is_same_v<M, TemplateRef>) ctx.templates.push_back(&dst);
        };
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Field(const char* name, M C::*member) {
        std::function<M&(Component&)> access = [member](Component& c) -> M& {
            return static_cast<T&>(c).*member;
        };
        FieldKind kind = FieldKind::Value;
        if constexpr (std::is_same_v<M, TemplateRef>) kind = FieldKind::Template;
        if constexpr (std::is_same_v<M, std::vector<TemplateRef>>) kind = FieldKind::TemplateList;
        if constexpr (detail::IsRef<M>::value) kind = FieldKind::Object;
        if constexpr (detail::IsRefVector<M>::value) kind = FieldKind::ObjectList;
        info_.fields.push_back(FieldInfo{name, kind, [access](const nlohmann::json& j) {
                                              return detail::MakeApplier<M>(access, j);
                                          }});
        return *this;
    }

    // A method that tweens and messages may call by name.
    template <class C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Method(const char* name, void (C::*fn)()) {
        info_.methods[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }

    // Names the child an unset object field falls back to; loading checks it exists.
    TypeBuilder& ChildDefault(const char* field, const char* childPath) {
        info_.childDefaults.emplace_back(field, childPath);
        return *this;
    }

    // Takes over the fields and methods of a registered base type.
    TypeBuilder& Inherit(const TypeInfo& base) {
        for (const auto& f : base.fields) info_.fields.push_back(f);
        for (const auto& [n, m] : base.methods) info_.methods.emplace(n, m);
        for (const auto& d : base.childDefaults) info_.childDefaults.push_back(d);
        return *this;
    }

private:
    TypeInfo& info_;
};

class ComponentRegistry {
public:
    template <class T>
    TypeBuilder<T> Register(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->factory = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
        TypeInfo& ref = *info;
        byType_[typeid(T)] = &ref;
        byName_[name] = std::move(info);
        return TypeBuilder<T>(ref);
    }
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace platform

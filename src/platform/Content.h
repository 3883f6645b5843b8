#pragma once
// Content files: templates (prefabs) and scenes in JSON, read through the component
// registry. Files in the override folder take precedence over the shipped ones, path
// for path. Every problem is reported as "file:line: object path: field: message", the line
// being where the value at fault starts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/JsonFile.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace platform {

class Engine;
class GameObject;
class Content;

// The current format of template and scene files.
inline constexpr int kContentFormat = 1;
// The largest content file read; the shipped ones are well under 1 MiB.
inline constexpr uintmax_t kMaxContentFileBytes = 8 * 1024 * 1024;

struct ComponentSpec {
    const TypeInfo* type = nullptr;
    std::vector<FieldApplier> fields;
    size_t line = 0;  // where it was written, for messages
    // The fields as written, kept on a template's root only, where RootComponents reads them.
    nlohmann::json written;
};

struct ObjectSpec {
    std::string file;  // where it was written, for messages
    std::string path;  // object path inside the file
    size_t line = 0, templateLine = 0;  // of the object and of its "template" value
    std::string templateName;  // built from this template first, when set
    std::optional<std::string> name, tag;
    std::optional<bool> active;
    std::optional<Vector3> position, rotation, scale;
    std::vector<ComponentSpec> components;
    // Field values for components the template already has, by type.
    std::vector<ComponentSpec> overrides;
    std::vector<ObjectSpec> children;
    // Names checked after every file is read.
    std::vector<std::pair<std::string, std::string>> templateRefs;  // (where, name)
    std::vector<std::pair<std::string, std::string>> objectRefs;    // (where, path)
    std::vector<std::pair<std::string, std::string>> childRefs;     // (where, path below this object)
};

struct SceneSpec {
    int index = -1;
    std::string name;
    std::string file;
    std::vector<ObjectSpec> objects;
};

// A small settings document of the game's own: an object with "format": 1 and only the
// named keys ("comment" is always allowed). Problems read "file:line: key: message", the
// line being where the key's value starts (where the document starts when it has no such key).
class ConfigDocument {
public:
    ConfigDocument(const Content& content, std::string file, std::vector<std::string> keys);
    const nlohmann::json& json() const { return doc_.json(); }
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const;
    // The same, naming the line of a value inside the key's (a list's entry, say).
    [[noreturn]] void FailAt(const nlohmann::json& value, const std::string& key, const std::string& message) const;

private:
    JsonFile doc_;
};

class Content {
public:
    Content(Engine& engine, std::filesystem::path shipped, std::filesystem::path overrides);

    // --- files ---
    // The file for a relative path: the override folder's copy when it has one.
    std::filesystem::path Resolve(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    // Relative paths of the files in a folder of either root, sorted, without duplicates.
    std::vector<std::string> List(const std::string& folder, const std::string& extension = ".json") const;
    // Parses a JSON file; throws ContentError naming the file and line on a syntax error
    // or a number beyond a double's range, and the file on nesting deeper than kMaxJsonDepth.
    nlohmann::json ReadJson(const std::string& relative) const;
    // The same, keeping the line of each value for messages about it.
    JsonFile ReadJsonFile(const std::string& relative) const;
    // The same for text already read; relative names it in messages.
    static nlohmann::json ParseJson(const std::string& text, const std::string& relative);
    std::string ReadText(const std::string& relative) const;

    // --- templates and scenes ---
    // Reads templates/*.json and scenes/*.json; throws ContentError on the first problem.
    void Load();
    // Like Load, but collects every problem instead of stopping at the first.
    std::vector<std::string> Check();
    bool loaded() const { return loaded_; }
    bool HasTemplate(std::string_view name) const;
    std::vector<std::string> TemplateNames() const;
    const SceneSpec* Scene(int index) const;
    // The position a template's root is written with, if it has one.
    std::optional<Vector3> TemplatePosition(std::string_view templateName) const;
    // The file a template is written in, as List names it; none for an unknown template.
    std::optional<std::string> TemplateFile(std::string_view templateName) const;
    // The components of one type on a template's root as building it leaves them, each as
    // its fields are written: those of the template it is built from first, then its own,
    // with its override's fields replacing those they name on the first of them. Empty for
    // an unknown template.
    std::vector<nlohmann::json> RootComponents(std::string_view templateName, std::string_view typeName) const;

    // Adds or replaces the template `name` of a parsed template file, as loading that file
    // would: the level editor checks its unsaved path set this way.
    void PutTemplate(const JsonFile& file, const std::string& name);
    // Serves text as the file `relative` (before both folders) until dropped: the level
    // editor plays and measures its unsaved draft this way.
    void PutText(const std::string& relative, std::string text);
    void DropText(const std::string& relative);

    // Builds a template's objects under parent (or as a scene root); awake at once.
    GameObject* Instantiate(std::string_view templateName, Vector3 position, GameObject* parent);
    // Builds the objects of a scene as roots; returns false when there is no such scene.
    bool BuildScene(int index);

private:
    // Parses one object description of file; a template's root keeps its fields as written.
    ObjectSpec ParseObject(const JsonFile& file, const nlohmann::json& j, const std::string& path, bool templateRoot) const;
    void LoadInto(std::vector<std::string>* problems);
    // Registers the artist's pictures listed in art/pictures.json; thorough also draws each
    // once, so a file that is no picture is found by the check, not by a player.
    void LoadArt(bool thorough, const std::function<void(const std::string&)>& report);
    void CheckRefs(const ObjectSpec& spec, const ObjectSpec& root, std::vector<std::string>& problems) const;
    GameObject& Build(const ObjectSpec& spec, GameObject* parent, InstantiateContext& ctx, int depth);
    void Finish(InstantiateContext& ctx, GameObject& where);
    // Builds a template or a scene and throws it away; throws ContentError as building would.
    void DryBuild(const ObjectSpec* templateSpec, const SceneSpec* scene);

    Engine& engine_;
    std::filesystem::path shipped_, overrides_;
    std::map<std::string, ObjectSpec, std::less<>> templates_;
    std::map<int, SceneSpec> scenes_;
    std::map<std::string, std::string, std::less<>> texts_;  // files put in memory
    bool loaded_ = false;
    size_t built_ = 0;  // objects of the build under way
};

}  // namespace platform

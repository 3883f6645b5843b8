/*
 * Turns JSON content into specs for templates and scenes, and turns those specs into live objects.
 * Loading parses each file into specs whose fields are ready-made functions, then checks
 * references once all names are known, then builds everything on trial without waking it. Building
 * recurses through templates and children, applies the fields and puts references off until the
 * tree stands; Finish resolves them, and only then are objects awakened. Load stops at the first
 * problem while Check gathers them all, through the same code. Files in the overrides folder win
 * over shipped ones, and texts put in memory win over both.
 */
#include "platform/Content.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Pictures.h"
#include "platform/sdl/SvgPicture.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
// Build counts children as well as templates towards this depth, so it limits the whole chain from
// a root down. It is also what ends the walk through a template that contains itself.
constexpr int kMaxTemplateDepth = 32;
// Far more objects than any template or scene of the game builds; templates that repeat
// each other at every level would otherwise build without end.
constexpr size_t kMaxBuiltObjects = 50000;

// Serves both file paths and object paths: "Panel" and "Button" give "Panel/Button", and an empty
// first part adds no slash.
std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

// at is "file:line" (or the file alone) of the value at fault.
std::string Where(const std::string& at, const std::string& path, const std::string& field = "") {
    // With at "templates/ui.json:12", path "Panel/Button" and field "name", the result is
    // "templates/ui.json:12: Panel/Button: name". ParseObject depends on the message starting with
    // the file name to tell whether a problem already says where it is.
    std::string s = at + ": " + (path.empty() ? std::string("(root)") : detail::Shorten(path, 120));
    if (!field.empty()) s += ": " + detail::Shorten(field, 120);
    return s;
}

Vector3 ParseVec(const nlohmann::json& j) { return detail::ParseValue<Vector3>(j); }
}  // namespace

Content::Content(Engine& engine, fs::path shipped, fs::path overrides)
    : engine_(engine), shipped_(std::move(shipped)), overrides_(std::move(overrides)) {}

namespace {
// Whether anything is at p, a link to nothing included. Looks without opening: opening a
// FIFO for reading blocks until someone writes to it.
bool Present(const fs::path& p) {
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present. An error while looking counts as absent.
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// What p is when it is not a file content can be read from, or nothing when it is one.
std::optional<std::string> NotAFile(const fs::path& p) {
    std::error_code ec;
    // status follows links, so a link to a regular file is accepted. When it finds nothing,
    // Present tells a dangling link from a name that is not there at all.
    switch (fs::status(p, ec).type()) {
        case fs::file_type::regular: return std::nullopt;
        case fs::file_type::not_found: return Present(p) ? "a link to nothing" : "missing";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "not a regular file";
    }
}

const std::string kLimitText = std::to_string(kMaxContentFileBytes / (1024 * 1024)) + " MiB";
}  // namespace

// An empty overrides folder means there are none. The shipped path is returned without a look at
// the disk, so a file missing from both places is reported by whoever reads it.
fs::path Content::Resolve(const std::string& relative) const {
    // The designer's copy wins whatever it is, so one that cannot be read is reported
    // rather than passed over for the shipped file.
    if (!overrides_.empty()) {
        fs::path p = overrides_ / relative;
        if (Present(p)) return p;
    }
    return shipped_ / relative;
}

// True for a folder or a dangling link too. ReadText is then the one to explain why it cannot be
// read, where a plain "missing" would mislead.
bool Content::Exists(const std::string& relative) const { return texts_.count(relative) || Present(Resolve(relative)); }

std::vector<std::string> Content::List(const std::string& folder, const std::string& extension) const {
    // The set lists a name found in both folders once and sorts the result, so files load in the
    // same order whatever order the directory iterator gives. Texts held only in memory are not
    // listed.
    std::set<std::string> names;
    for (const fs::path& root : {shipped_, overrides_}) {
        if (root.empty()) continue;
        std::error_code ec;
        fs::path dir = root / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            // Whatever bears a content file's name is listed: reading it says what is wrong.
            if (!extension.empty() && entry.path().extension() != extension) continue;
            names.insert(Join(folder, entry.path().filename().string()));
        }
    }
    return {names.begin(), names.end()};
}

std::string Content::ReadText(const std::string& relative) const {
    // Text given through PutText stands in for the file, and none of the checks on the disk file
    // below apply to it.
    if (auto it = texts_.find(relative); it != texts_.end()) return it->second;
    fs::path p = Resolve(relative);
    // The kind of file is checked before it is opened, because opening a FIFO would block.
    if (auto what = NotAFile(p)) {
        if (*what == "missing") throw ContentError(relative + ": cannot open " + p.string());
        throw ContentError(relative + ": " + p.string() + " is " + *what + ", not a content file");
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(p, ec);
    // Refused before the buffer is allocated, so an oversized file costs no memory.
    if (!ec && size > kMaxContentFileBytes)
        throw ContentError(relative + ": " + std::to_string(size) + " bytes is more than a content file may hold (" +
                           kLimitText + ")");
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError(relative + ": cannot open " + p.string());
    // Read no further than the limit, should the file grow meanwhile.
    std::string text(static_cast<size_t>(std::min<uintmax_t>(ec ? 0 : size, kMaxContentFileBytes)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The file may have shrunk since its size was taken; only the bytes actually read are kept.
    text.resize(static_cast<size_t>(in.gcount()));
    char more[4096];
    // A short last read fails but still delivers bytes, hence the test of gcount. If the size
    // could not be read, the text starts empty and this loop reads it all: 10000 bytes arrive as
    // 4096, 4096 and 1808, and the next read gives 0 and ends it. Otherwise it normally finds
    // nothing more.
    while (in.read(more, sizeof more) || in.gcount() > 0) {
        text.append(more, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxContentFileBytes)
            throw ContentError(relative + ": more than a content file may hold (" + kLimitText + ")");
    }
    return text;
}

nlohmann::json Content::ReadJson(const std::string& relative) const { return ParseJson(ReadText(relative), relative); }

// Unlike ReadJson, this keeps the document together with its line numbers, which the messages
// about templates, scenes and pictures need.
JsonFile Content::ReadJsonFile(const std::string& relative) const { return JsonFile(relative, ReadText(relative)); }

// The name is used for messages only; no file is read. Line tracking is off because the JsonFile
// is given up at once for its plain value.
nlohmann::json Content::ParseJson(const std::string& text, const std::string& relative) {
    return JsonFile(relative, text, /*lines=*/false).Release();
}

ConfigDocument::ConfigDocument(const Content& content, std::string file, std::vector<std::string> keys)
    : doc_(content.ReadJsonFile(file)) {
    const nlohmann::json& root = doc_.json();
    // The root's type is checked first, since the loop below goes by keys and only an object has
    // them.
    if (!root.is_object()) Fail("(root)", "expected an object");
    std::string expected = "format";
    for (const auto& k : keys) expected += ", " + k;
    // Unknown keys are refused, so a misspelt setting is reported and not silently ignored.
    // "comment" is let through without being named in the message.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "format" && it.key() != "comment" && std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            Fail(it.key(), "unknown key (expected " + expected + ")");
    if (!root.contains("format") || root["format"] != 1) Fail("format", "must be 1");
}

void ConfigDocument::Fail(const std::string& key, const std::string& message) const {
    const nlohmann::json& root = doc_.json();
    // A key that is present gives the line of its value. One that is missing, or a root that is no
    // object, falls back to the line of the root.
    auto it = root.is_object() ? root.find(key) : root.end();
    throw ContentError(doc_.At(it == root.end() ? root : *it) + ": " + key + ": " + message);
}

// For values deeper in the document, which Fail cannot find because it looks up keys of the root
// only.
void ConfigDocument::FailAt(const nlohmann::json& value, const std::string& key, const std::string& message) const {
    throw ContentError(doc_.At(value) + ": " + key + ": " + message);
}

// Makes a spec from one JSON object and, through recursion, its children; no game object is
// created. Field values are parsed here, so a value of the wrong type fails at load and not at the
// first build. References are only noted down, as the templates they name may not have been read
// yet. With templateRoot set, components also keep their raw JSON, which RootComponents reads
// later.
ObjectSpec Content::ParseObject(const JsonFile& doc, const nlohmann::json& j, const std::string& path,
                                bool templateRoot) const {
    const std::string& file = doc.file();
    auto at = [&](const nlohmann::json& v) { return doc.At(v); };
    if (!j.is_object()) throw ContentError(Where(at(j), path) + ": expected an object, got " + detail::JsonTypeName(j));
    ObjectSpec spec;
    spec.file = file;
    spec.path = path;
    spec.line = doc.LineOf(j);
    // Runs fn on the key's value if the key is there, so an absent key leaves the spec's member
    // unset. Build relies on that to tell "not written" from a written default. A bare message
    // from a parser gets file, line, path and key put in front here.
    auto field = [&](const char* key, auto fn) {
        auto it = j.find(key);
        if (it == j.end()) return;
        try {
            fn(*it);
        } catch (const ContentError& e) {
            // Inner problems that already say where they are keep their own place.
            if (std::string_view(e.what()).starts_with(file + ":")) throw;
            throw ContentError(Where(at(*it), path, key) + ": " + e.what());
        }
    };
    // Checked before any key is read, so a misspelt key is named even when other values are wrong
    // as well.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const std::set<std::string> known = {"name",     "tag",        "active",   "position", "rotation",
                                                    "scale",    "template",   "components", "override", "children",
                                                    "comment"};
        if (!known.count(it.key()))
            throw ContentError(Where(at(it.value()), path) + ": unknown key " + detail::Quote(it.key()) +
                               " (an object has name, tag, active, position, rotation, scale, template, "
                               "components, override, children)");
    }
    field("name", [&](const nlohmann::json& v) { spec.name = detail::ParseValue<std::string>(v); });
    field("tag", [&](const nlohmann::json& v) { spec.tag = detail::ParseValue<std::string>(v); });
    field("active", [&](const nlohmann::json& v) { spec.active = detail::ParseValue<bool>(v); });
    field("position", [&](const nlohmann::json& v) { spec.position = ParseVec(v); });
    field("rotation", [&](const nlohmann::json& v) { spec.rotation = ParseVec(v); });
    field("scale", [&](const nlohmann::json& v) { spec.scale = ParseVec(v); });
    // This has to run before the "override" step below, which refuses overrides when templateName
    // is still empty.
    field("template", [&](const nlohmann::json& v) {
        spec.templateName = detail::ParseValue<std::string>(v);
        spec.templateLine = doc.LineOf(v);
        spec.templateRefs.emplace_back(Where(at(v), path, "template"), spec.templateName);
    });

    // Turns the keys of one component into functions that Build runs on a live component. skipType
    // is true for entries of "components", which carry their type's name among the fields, and
    // false for overrides, where the type is the key outside.
    auto parseFields = [&](const TypeInfo& type, const nlohmann::json& c, ComponentSpec& out, bool skipType) {
        for (auto it = c.begin(); it != c.end(); ++it) {
            // In {"component": "X", "type": 3} only "component" is skipped and "type" is treated
            // as a field of X. Without a "component" key, "type" is the name and is skipped.
            if (skipType && it.key() == (c.contains("component") ? "component" : "type")) continue;
            if (it.key() == "comment") continue;
            const FieldInfo* f = type.FindField(it.key());
            // Worked out now and copied into the functions below, because they run at build time,
            // long after the document is gone.
            std::string fieldWhere = Where(at(it.value()), path, type.name + "." + it.key());
            if (!f) {
                std::string names;
                for (const auto& fi : type.fields) names += (names.empty() ? "" : ", ") + fi.name;
                throw ContentError(Where(at(it.value()), path, type.name) + ": unknown field " + detail::Quote(it.key()) +
                                   (names.empty() ? " (it has no fields)" : " (fields: " + names + ")"));
            }
            try {
                // The JSON is parsed once here, and the resulting function is run again for each
                // object built from the spec.
                FieldApplier apply = f->parse(it.value());
                // References resolve once the tree is built; their problems still name the field.
                out.fields.push_back([apply, fieldWhere](Component& c, InstantiateContext& ctx) {
                    // Only the steps this field adds are wrapped. If two were waiting and the
                    // field adds one, just index 2 is changed, and the earlier two keep the places
                    // they were given.
                    size_t before = ctx.deferred.size();
                    apply(c, ctx);
                    for (size_t k = before; k < ctx.deferred.size(); ++k)
                        ctx.deferred[k] = [resolve = std::move(ctx.deferred[k]), fieldWhere](InstantiateContext& inner) {
                            try {
                                resolve(inner);
                            } catch (const ContentError& e) {
                                throw ContentError(fieldWhere + ": " + e.what());
                            }
                        };
                });
            } catch (const ContentError& e) {
                throw ContentError(fieldWhere + ": " + e.what());
            }
            const auto& v = it.value();
            if (templateRoot) out.written[it.key()] = v;
            // Template and object references go into lists for CheckRefs to look up later. Values
            // that are not strings, such as null, name nothing and are left out.
            if (f->kind == FieldKind::Template && v.is_string()) spec.templateRefs.emplace_back(fieldWhere, v.get<std::string>());
            if (f->kind == FieldKind::TemplateList)
                for (const auto& e : v)
                    if (e.is_string()) spec.templateRefs.emplace_back(fieldWhere, e.get<std::string>());
            if (f->kind == FieldKind::Object && v.is_string()) spec.objectRefs.emplace_back(fieldWhere, v.get<std::string>());
            if (f->kind == FieldKind::ObjectList)
                for (const auto& e : v)
                    if (e.is_string()) spec.objectRefs.emplace_back(fieldWhere, e.get<std::string>());
        }
        // A component written with no fields gets an empty object here, so RootComponents never
        // hands out null for it.
        if (templateRoot && out.written.is_null()) out.written = nlohmann::json::object();
    };

    field("components", [&](const nlohmann::json& v) {
        if (!v.is_array()) detail::Expected("an array of components", v);
        for (size_t i = 0; i < v.size(); ++i) {
            const auto& c = v[i];
            // Until the component's type is known, its position in the array is the only way to
            // name it in a message.
            const std::string slot = "components[" + std::to_string(i) + "]";
            // A component whose own field is called "type" names itself with "component".
            const char* nameKey = c.is_object() && c.contains("component") ? "component" : "type";
            if (!c.is_object() || !c.contains(nameKey) || !c[nameKey].is_string())
                throw ContentError(Where(at(c), path, slot) +
                                   ": a component needs a \"type\" string (or \"component\", when it has a type field)");
            const nlohmann::json& typeValue = c[nameKey];
            std::string typeName = typeValue.get<std::string>();
            const TypeInfo* type = engine_.registry().Find(typeName);
            if (!type) throw ContentError(Where(at(typeValue), path, slot) + ": unknown component type " + detail::Quote(typeName));
            // A type can be registered without a factory. Build calls the factory unchecked, so
            // such a type has to be refused here.
            if (!type->factory)
                throw ContentError(Where(at(typeValue), path, slot) + ": component type " + detail::Quote(typeName) +
                                   " cannot be created from content");
            ComponentSpec cs;
            cs.type = type;
            cs.line = doc.LineOf(c);
            parseFields(*type, c, cs, true);
            // A reference left out or written as null falls back to a child at a fixed path. The
            // path is noted so that CheckRefs can report a missing child at load.
            for (const auto& [fieldName, child] : type->childDefaults)
                if (!c.contains(fieldName) || c[fieldName].is_null())
                    spec.childRefs.emplace_back(Where(at(c), path, type->name + "." + fieldName) + " (unset)", child);
            spec.components.push_back(std::move(cs));
        }
    });
    field("override", [&](const nlohmann::json& v) {
        if (!v.is_object()) detail::Expected("an object of component types", v);
        if (spec.templateName.empty()) throw ContentError("only an object built from a template can override fields");
        for (auto it = v.begin(); it != v.end(); ++it) {
            std::string where = Where(at(it.value()), path, "override");
            const TypeInfo* type = engine_.registry().Find(it.key());
            if (!type) throw ContentError(where + ": unknown component type " + detail::Quote(it.key()));
            if (!it.value().is_object()) {
                // Expected throws a bare message; it is caught so the text can carry the line of
                // this entry and not just that of the whole "override" value.
                try {
                    detail::Expected("an object of fields", it.value());
                } catch (const ContentError& e) {
                    throw ContentError(where + ": " + e.what());
                }
            }
            ComponentSpec cs;
            cs.type = type;
            cs.line = doc.LineOf(it.value());
            parseFields(*type, it.value(), cs, false);
            spec.overrides.push_back(std::move(cs));
        }
    });
    field("children", [&](const nlohmann::json& v) {
        if (!v.is_array()) detail::Expected("an array of objects", v);
        for (size_t i = 0; i < v.size(); ++i) {
            // A child without a name of its own is shown by its index, so the second one under
            // "Panel" appears as "Panel/[1]" in messages.
            std::string childName = v[i].is_object() && v[i].contains("name") && v[i]["name"].is_string()
                                        ? v[i]["name"].get<std::string>()
                                        : "[" + std::to_string(i) + "]";
            spec.children.push_back(ParseObject(doc, v[i], Join(path, childName), false));
        }
    });
    return spec;
}

void Content::Load() {
    // With no list to collect into, the first problem is thrown.
    LoadInto(nullptr);
}

std::vector<std::string> Content::Check() {
    std::vector<std::string> problems;
    LoadInto(&problems);
    return problems;
}

// Replaces or adds one template without the reference check and trial build that LoadInto does. A
// bad reference in it therefore shows only when something is built from it. The name falls back to
// the key, as it does in LoadInto.
void Content::PutTemplate(const JsonFile& file, const std::string& name) {
    const nlohmann::json& named = file.json().at("templates");
    if (!named.contains(name)) throw ContentError(file.At(named) + ": no template " + detail::Quote(name));
    ObjectSpec spec = ParseObject(file, named.at(name), name, true);
    if (!spec.name) spec.name = name;
    templates_.insert_or_assign(name, std::move(spec));
}

// The text stays in front of the file on disk for ReadText and Exists until DropText removes it.
// Templates and scenes already loaded do not change by it.
void Content::PutText(const std::string& relative, std::string text) { texts_.insert_or_assign(relative, std::move(text)); }

void Content::DropText(const std::string& relative) { texts_.erase(relative); }

void Content::LoadInto(std::vector<std::string>* problems) {
    templates_.clear();
    scenes_.clear();
    // This decides between the two modes. When collecting, it returns and the loops go on to the
    // next item. Otherwise it throws from inside a catch block, and the outer catch blocks pass
    // the same message up through report until it leaves LoadInto.
    auto report = [&](const std::string& msg) {
        if (!problems) throw ContentError(msg);
        problems->push_back(msg);
    };
    // A key's problem names the line of its value; a missing key's, the line of its object.
    auto atKey = [](const JsonFile& doc, const nlohmann::json& object, const char* key) {
        auto it = object.find(key);
        return doc.At(it == object.end() ? object : *it);
    };
    auto checkFormat = [&](const JsonFile& doc) {
        const nlohmann::json& root = doc.json();
        if (!root.is_object()) throw ContentError(doc.At(root) + ": expected an object at the top");
        if (!root.contains("format"))
            throw ContentError(atKey(doc, root, "format") + ": missing \"format\" (the current format is " +
                               std::to_string(kContentFormat) + ")");
        if (!root["format"].is_number_integer())
            throw ContentError(atKey(doc, root, "format") + ": \"format\" must be a whole number, found " +
                               detail::JsonTypeName(root["format"]) + " " + detail::Excerpt(root["format"]) +
                               " (the current format is " + std::to_string(kContentFormat) + ")");
        // The type was checked just above because get<int> on a string or an object would throw
        // the JSON library's own exception, which the ContentError handlers here do not catch.
        int format = root["format"].get<int>();
        if (format != kContentFormat)
            throw ContentError(atKey(doc, root, "format") + ": format " + std::to_string(format) +
                               " is not supported (expected " + std::to_string(kContentFormat) + ")");
    };

    // A fault in the picture list as a whole ends up here, while faults in single pictures are
    // reported inside LoadArt. Either way a check goes on to templates and scenes.
    try {
        LoadArt(problems != nullptr, report);
    } catch (const ContentError& e) {
        report(e.what());
    }

    for (const std::string& file : List("templates")) {
        try {
            JsonFile doc = ReadJsonFile(file);
            const nlohmann::json& root = doc.json();
            checkFormat(doc);
            for (auto it = root.begin(); it != root.end(); ++it)
                if (it.key() != "format" && it.key() != "templates" && it.key() != "comment")
                    throw ContentError(doc.At(it.value()) + ": unknown key " + detail::Quote(it.key()) +
                                       " (expected format, templates)");
            if (!root.contains("templates") || !root["templates"].is_object())
                throw ContentError(atKey(doc, root, "templates") + ": \"templates\" must be an object of named templates");
            const nlohmann::json& named = root["templates"];
            for (auto it = named.begin(); it != named.end(); ++it) {
                // Caught per template, so in a check one bad template does not hide problems in
                // the rest of the file.
                try {
                    // Names are shared by all template files. The message gives the place of the
                    // first definition, which may be in another file.
                    if (auto first = templates_.find(it.key()); first != templates_.end())
                        throw ContentError(Where(doc.At(it.value()), it.key()) + ": template " + detail::Quote(it.key()) +
                                           " is defined twice (first in " +
                                           FileLine(first->second.file, first->second.line) + ")");
                    ObjectSpec spec = ParseObject(doc, it.value(), it.key(), true);
                    // A template without a name uses its key, so objects built from it are called
                    // after it unless they set a name themselves.
                    if (!spec.name) spec.name = it.key();
                    templates_.emplace(it.key(), std::move(spec));
                } catch (const ContentError& e) {
                    report(e.what());
                }
            }
        } catch (const ContentError& e) {
            report(e.what());
        }
    }
    for (const std::string& file : List("scenes")) {
        try {
            JsonFile doc = ReadJsonFile(file);
            const nlohmann::json& root = doc.json();
            checkFormat(doc);
            for (auto it = root.begin(); it != root.end(); ++it)
                if (!std::set<std::string>{"format", "index", "name", "objects", "comment"}.count(it.key()))
                    throw ContentError(doc.At(it.value()) + ": unknown key " + detail::Quote(it.key()) +
                                       " (expected format, index, name, objects)");
            SceneSpec scene;
            scene.file = file;
            if (!root.contains("index") || !root["index"].is_number_integer())
                throw ContentError(atKey(doc, root, "index") + ": \"index\" must be an integer");
            try {
                scene.index = detail::ParseValue<int>(root["index"]);
            } catch (const ContentError& e) {
                // The parser's message does not say where the value is, so the line and the key
                // are added.
                throw ContentError(atKey(doc, root, "index") + ": index: " + e.what());
            }
            if (root.contains("name") && !root["name"].is_string())
                throw ContentError(atKey(doc, root, "name") + ": \"name\" must be a string");
            scene.name = root.value("name", std::string());
            // The index is the scene's key, so a second scene with the same one would replace the
            // first; it is refused and the message names the file that came first.
            if (scenes_.count(scene.index))
                throw ContentError(atKey(doc, root, "index") + ": scene index " + std::to_string(scene.index) +
                                   " is also used by " + scenes_[scene.index].file);
            if (!root.contains("objects") || !root["objects"].is_array())
                throw ContentError(atKey(doc, root, "objects") + ": \"objects\" must be an array");
            const nlohmann::json& objects = root["objects"];
            for (size_t i = 0; i < objects.size(); ++i) {
                const auto& o = objects[i];
                std::string name = o.is_object() && o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>()
                                                                                               : "[" + std::to_string(i) + "]";
                // In a check, an object with a problem is left out and the remaining objects of
                // the scene are still read.
                try {
                    scene.objects.push_back(ParseObject(doc, o, name, false));
                } catch (const ContentError& e) {
                    report(e.what());
                }
            }
            scenes_[scene.index] = std::move(scene);
        } catch (const ContentError& e) {
            report(e.what());
        }
    }

    // References are checked once every name is known.
    std::vector<std::string> refProblems;
    std::set<std::string, std::less<>> flawed;  // templates with a problem of their own
    for (const auto& [name, spec] : templates_) {
        // A list that has grown after CheckRefs means this template has a problem of its own. That
        // is why problems are collected first and reported only after all specs have been looked
        // at.
        size_t before = refProblems.size();
        CheckRefs(spec, spec, refProblems);
        if (refProblems.size() != before) flawed.insert(name);
    }
    std::set<int> flawedScenes;
    for (const auto& [index, scene] : scenes_) {
        // Paths in a scene start among its root objects, while paths in a template start at the
        // template's own root. Wrapping the scene's objects in one parent lets CheckRefs treat
        // both alike.
        ObjectSpec sceneRoot;  // a virtual root whose children are the scene's roots
        sceneRoot.children = scene.objects;
        size_t before = refProblems.size();
        for (const auto& o : scene.objects) CheckRefs(o, sceneRoot, refProblems);
        if (refProblems.size() != before) flawedScenes.insert(index);
    }
    for (const auto& p : refProblems) report(p);

    // Some requirements show only when objects are built: a reference field needs a
    // component of its type at the path it names. Build everything as the game would,
    // without waking it, so a start never meets a problem loading let through. Templates
    // are built before those that use them, and a user of a template with a problem is
    // left out, so each problem is said once.
    std::map<std::string, bool, std::less<>> builds;  // false too while being looked at
    std::function<bool(const std::string&)> templateBuilds;
    // True when each template this spec and its children are built from can itself be built.
    // Templates merely named in a component's field are not followed, since building this spec
    // does not build them.
    std::function<bool(const ObjectSpec&)> usedBuild = [&](const ObjectSpec& s) {
        if (!s.templateName.empty() && !templateBuilds(s.templateName)) return false;
        for (const auto& c : s.children)
            if (!usedBuild(c)) return false;
        return true;
    };
    // Builds each template on trial at most once and remembers the outcome. The entry goes in as
    // true before the template is examined. If A contains A, the inner visit finds that entry and
    // returns true, the trial build of A then runs into the depth limit, and the loop is reported
    // a single time.
    templateBuilds = [&](const std::string& name) {
        auto t = templates_.find(name);
        if (t == templates_.end() || flawed.count(name)) return false;
        // A template that contains itself is met again here; its build reports the loop.
        if (!builds.emplace(name, true).second) return builds[name];
        bool ok = usedBuild(t->second);
        if (ok) {
            try {
                DryBuild(&t->second, nullptr);
            } catch (const ContentError& e) {
                ok = false;
                report(e.what());
            }
        }
        builds[name] = ok;
        return ok;
    };
    for (const auto& [name, spec] : templates_) templateBuilds(name);
    for (const auto& [index, scene] : scenes_) {
        if (flawedScenes.count(index)) continue;
        bool usable = true;
        // Once one object is unusable the others are not looked at; nothing is lost, since the
        // loop above has already tried every template.
        for (const auto& o : scene.objects) usable = usable && usedBuild(o);
        if (!usable) continue;
        try {
            DryBuild(nullptr, &scene);
        } catch (const ContentError& e) {
            report(e.what());
        }
    }
    // Set after a check as well, even when it found problems.
    loaded_ = true;
}

namespace {
// SDL2_image's SVG reader takes a gradient's coordinates as pixels unless they carry a unit,
// so a gradient written in the usual 0-to-1 shares of its shape draws as one flat colour.
// The first such coordinate, as "x1=\"1\"", or "" when every gradient says "%".
std::string PlainGradientCoordinate(const std::string& svg) {
    static const char* const kTags[] = {"<linearGradient", "<radialGradient"};
    static const char* const kCoordinates[] = {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"};
    for (const char* tag : kTags) {
        for (size_t at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) {
            // The opening tag without its ">". If no ">" follows, the rest of the text is taken.
            const std::string head = svg.substr(at, svg.find('>', at) - at);
            // With userSpaceOnUse the coordinates are not shares of the shape, so plain numbers
            // are right there.
            if (head.find("userSpaceOnUse") != std::string::npos) continue;
            for (const char* name : kCoordinates) {
                // The leading space keeps a short name such as r from matching the end of a longer
                // attribute's name.
                const std::string key = std::string(" ") + name + "=\"";
                const size_t v = head.find(key);
                if (v == std::string::npos) continue;
                const size_t start = v + key.size(), end = head.find('"', start);
                const std::string value = head.substr(start, end - start);
                // x1="1" is returned as the fault, while x1="100%" passes and the search goes on.
                if (!value.empty() && value.back() != '%') return std::string(name) + "=\"" + value + "\"";
            }
        }
    }
    return {};
}
}  // namespace

// Checks the picture list and registers each good entry with Pictures. Faults in the list itself
// are thrown, as no entry can be relied on then; a fault in one picture goes to report, and in a
// check the others are still registered.
void Content::LoadArt(bool thorough, const std::function<void(const std::string&)>& report) {
    const std::string manifest = "art/pictures.json";
    // Content without a picture list is allowed and simply registers nothing.
    if (!Exists(manifest)) return;
    JsonFile doc = ReadJsonFile(manifest);
    const nlohmann::json& root = doc.json();
    if (!root.is_object() || root.value("format", 0) != kContentFormat)
        throw ContentError(doc.At(root) + ": expected an object with \"format\": " + std::to_string(kContentFormat));
    if (!root.contains("pictures") || !root["pictures"].is_object())
        throw ContentError(doc.At(root) + ": \"pictures\" must be an object of named pictures");
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "format" && it.key() != "pictures" && it.key() != "comment")
            throw ContentError(doc.At(it.value()) + ": unknown key " + detail::Quote(it.key()) + " (expected format, pictures)");
    const nlohmann::json& named = root["pictures"];
    for (auto it = named.begin(); it != named.end(); ++it) {
        const nlohmann::json& p = it.value();
        const std::string where = doc.At(p) + ": pictures." + it.key();
        try {
            if (!p.is_object()) throw ContentError(where + ": expected an object with file and width");
            for (auto f = p.begin(); f != p.end(); ++f)
                if (!std::set<std::string>{"file", "width", "height", "slice", "comment"}.count(f.key()))
                    throw ContentError(where + ": unknown key " + detail::Quote(f.key()) + " (expected file, width, height, slice)");
            if (!p.contains("file") || !p["file"].is_string()) throw ContentError(where + ": \"file\" must name an SVG file under art/");
            const std::string file = "art/" + p["file"].get<std::string>();
            // The type is tested before the range, because get<int> is only reached for a whole
            // number.
            if (!p.contains("width") || !p["width"].is_number_integer() || p["width"].get<int>() < 1 || p["width"].get<int>() > 4096)
                throw ContentError(where + ": \"width\" must be a whole number of pixels from 1 to 4096");
            int height = p.value("height", 0);
            float slice = p.value("slice", 0.0f);
            if (height < 0 || height > 4096) throw ContentError(where + ": \"height\" must be 0 (the file's shape) to 4096");
            if (!(slice >= 0 && slice < 0.5f)) throw ContentError(where + ": \"slice\" must be from 0 to below 0.5");
            if (!Exists(file)) throw ContentError(where + ": picture file \"" + file + "\" is missing");
            std::string path = Resolve(file).string();
            std::string text = ReadText(file);
            if (text.find("<svg") == std::string::npos) throw ContentError(where + ": \"" + file + "\" is no SVG file");
            if (std::string plain = PlainGradientCoordinate(text); !plain.empty())
                throw ContentError(where + ": \"" + file + "\" gives a gradient " + plain +
                                   ", which SDL2_image reads in pixels: write it as a share, \"0%\" to \"100%\"");
            // A trial drawing finds files that pass the text tests yet cannot be rasterised. It is
            // done only for Check, so an ordinary load does not spend time on it.
            if (thorough) {
                PictureLevel probe;
                std::string why;
                if (!sdl::RasteriseSvg(path, 16, 0, probe, why)) throw ContentError(where + ": " + why);
            }
            // Reached only when the checks above have passed, so a faulty picture is never
            // registered.
            PainterEntry entry;
            entry.name = it.key();
            entry.size = p["width"].get<int>();
            entry.height = height;
            entry.slice = slice;
            entry.file = std::move(path);
            Pictures::RegisterFile(std::move(entry));
        } catch (const ContentError& e) {
            report(e.what());
        }
    }
}

// Needs either a template or a scene; the scene pointer is used without a test when there is no
// template. The steps match Instantiate and BuildScene except that Awaken is not called, so a
// problem shows up as the same ContentError the game would get.
void Content::DryBuild(const ObjectSpec* templateSpec, const SceneSpec* scene) {
    // Built under a holder the engine never sees: nothing wakes, and it all goes with it.
    auto holder = std::make_shared<GameObject>(engine_, "(check)", engine_.NextSerial());
    InstantiateContext ctx;
    // The count covers one outermost build, so each of them starts again from zero.
    built_ = 0;
    if (templateSpec) {
        GameObject& o = Build(*templateSpec, holder.get(), ctx, 0);
        ctx.root = &o;
        Finish(ctx, o);
    } else {
        std::vector<GameObject*> roots;
        ctx.sceneRoots = &roots;
        for (const auto& spec : scene->objects) roots.push_back(&Build(spec, holder.get(), ctx, 0));
        if (!roots.empty()) Finish(ctx, *roots.front());
    }
}

namespace {
// Whether an object path exists under a spec, looking into the templates it is built from.
bool SpecHasPath(const ObjectSpec& root, const std::string& path,
                 const std::map<std::string, ObjectSpec, std::less<>>& templates, int depth = 0) {
    // An empty path means the root itself. This also ends the recursion when the last part of a
    // path has been matched.
    if (path.empty()) return true;
    // Stops the search in a template that contains itself; the path then counts as not found on
    // this branch.
    if (depth > kMaxTemplateDepth) return false;
    std::string head = path, rest;
    // "Panel/Button/Label" splits into head "Panel" and rest "Button/Label".
    if (auto p = path.find('/'); p != std::string::npos) {
        head = path.substr(0, p);
        rest = path.substr(p + 1);
    }
    // Must give the same name Build gives the object: its own, else its template's, else
    // "GameObject". If the two differ, paths pass the check and then fail in the game, or the
    // other way round.
    auto nameOf = [&](const ObjectSpec& s) -> std::string {
        if (s.name) return *s.name;
        if (!s.templateName.empty()) {
            auto t = templates.find(s.templateName);
            if (t != templates.end() && t->second.name) return *t->second.name;
            return s.templateName;
        }
        return "GameObject";
    };
    // Children may share a name, so a match whose own subtree lacks the rest of the path does not
    // end the search.
    auto search = [&](const ObjectSpec& s) -> bool {
        for (const auto& c : s.children)
            if (nameOf(c) == head && SpecHasPath(c, rest, templates, depth + 1)) return true;
        return false;
    };
    if (search(root)) return true;
    // An object has the children of its template as well as its own, so the whole path is tried
    // again from the template's spec.
    if (!root.templateName.empty()) {
        auto t = templates.find(root.templateName);
        if (t != templates.end() && SpecHasPath(t->second, path, templates, depth + 1)) return true;
    }
    return false;
}
}  // namespace

// Adds a message for each reference that leads nowhere. Object paths are looked up from root, the
// top of the template or scene, while fallback children are looked up from the spec that holds the
// component.
void Content::CheckRefs(const ObjectSpec& spec, const ObjectSpec& root, std::vector<std::string>& problems) const {
    // An empty name means no template was chosen and is not a problem.
    for (const auto& [where, name] : spec.templateRefs)
        if (!name.empty() && !templates_.count(name)) problems.push_back(where + ": unknown template " + detail::Quote(name));
    for (const auto& [where, path] : spec.objectRefs)
        if (!SpecHasPath(root, path, templates_)) problems.push_back(where + ": no object at path " + detail::Quote(path));
    for (const auto& [where, path] : spec.childRefs)
        if (!SpecHasPath(spec, path, templates_))
            problems.push_back(where + ": no child " + detail::Quote(path) + " to fall back to; name the object in the field");
    if (!spec.templateName.empty()) {
        auto t = templates_.find(spec.templateName);
        // An unknown template needs no message here, as the list of template references above
        // already includes it.
        if (t != templates_.end())
            for (const auto& o : spec.overrides) {
                bool found = false;
                // Looks for the component on the template's root object, then down the chain of
                // templates that root is built from. Components on child objects do not count,
                // because Build applies an override to the object itself.
                std::function<bool(const ObjectSpec&, int)> has = [&](const ObjectSpec& s, int depth) {
                    for (const auto& c : s.components)
                        if (c.type == o.type) return true;
                    if (depth < kMaxTemplateDepth && !s.templateName.empty()) {
                        auto tt = templates_.find(s.templateName);
                        if (tt != templates_.end()) return has(tt->second, depth + 1);
                    }
                    return false;
                };
                found = has(t->second, 0);
                if (!found)
                    problems.push_back(Where(FileLine(spec.file, o.line), spec.path, "override") + ": template " +
                                       detail::Quote(spec.templateName) + " has no component " + detail::Quote(o.type->name));
            }
    }
    // The root stays the same for children, since their paths also start at the top of the
    // template or scene.
    for (const auto& c : spec.children) CheckRefs(c, root, problems);
}

bool Content::HasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

std::vector<std::string> Content::TemplateNames() const {
    std::vector<std::string> out;
    for (const auto& [n, s] : templates_) out.push_back(n);
    return out;
}

const SceneSpec* Content::Scene(int index) const {
    auto it = scenes_.find(index);
    // The pointer leads into scenes_, which the next load clears, so it must not be kept across
    // one.
    return it == scenes_.end() ? nullptr : &it->second;
}

// Creates the object for a spec with its children and applies its fields, but wakes nothing.
// References are still waiting in ctx.deferred, so the outermost caller has to run Finish before
// it calls Awaken.
GameObject& Content::Build(const ObjectSpec& spec, GameObject* parent, InstantiateContext& ctx, int depth) {
    if (depth > kMaxTemplateDepth)
        throw ContentError(Where(FileLine(spec.file, spec.line), spec.path) +
                           ": templates nest too deeply (does a template contain itself?)");
    // Each call counts, so an object built from a template counts once for its own spec and once
    // for every template beneath it.
    if (++built_ > kMaxBuiltObjects)
        throw ContentError(Where(FileLine(spec.file, spec.line), spec.path) + ": builds more than " +
                           std::to_string(kMaxBuiltObjects) + " objects (do templates repeat each other?)");
    GameObject* o = nullptr;
    if (!spec.templateName.empty()) {
        auto t = templates_.find(spec.templateName);
        if (t == templates_.end())
            throw ContentError(Where(FileLine(spec.file, spec.templateLine), spec.path, "template") + ": unknown template " +
                               detail::Quote(spec.templateName));
        // A nested template resolves its own paths against its own root.
        InstantiateContext inner;
        o = &Build(t->second, parent, inner, depth + 1);
        inner.root = o;
        // The nested template's references are settled before this spec's overrides and children
        // are added, so its paths see the tree as the template alone describes it. References in
        // the overrides wait in ctx and resolve against the outer root.
        Finish(inner, *o);
        ctx.templates.insert(ctx.templates.end(), inner.templates.begin(), inner.templates.end());
    } else {
        auto obj = std::make_shared<GameObject>(engine_, spec.name.value_or("GameObject"), engine_.NextSerial());
        o = &engine_.Adopt(std::move(obj), parent);
    }
    // The first object built in a context becomes its root, and the children that follow do not
    // replace it. Scenes have several roots and use sceneRoots for them.
    if (!ctx.root && !ctx.sceneRoots) ctx.root = o;
    ctx.registry = &engine_.registry();
    // From here on the spec's own values go over what the template set. Members the spec leaves
    // unset keep the template's value.
    if (spec.name) o->SetName(*spec.name);
    if (spec.tag) o->SetTag(*spec.tag);
    if (spec.position) o->transform().SetLocalPosition(*spec.position);
    if (spec.rotation) o->transform().SetLocalEulerAngles(*spec.rotation);
    if (spec.scale) o->transform().SetLocalScale(*spec.scale);
    if (spec.active) {
        o->activeSelf_ = *spec.active;
        o->engine().HierarchyChanged();
    }
    // These are added to the components the template brought; changing one of those takes an
    // override.
    for (const auto& cs : spec.components) {
        Component& c = o->AddComponent(cs.type->factory(), cs.type);
        for (const auto& f : cs.fields) f(c, ctx);
    }
    for (const auto& ov : spec.overrides) {
        Component* target = nullptr;
        // With several components of one type, the first takes the override. RootComponents
        // follows the same rule and must change along with this one.
        for (const auto& c : o->components())
            if (c->typeInfo() == ov.type) {
                target = c.get();
                break;
            }
        // CheckRefs finds this at load, but a template put in through PutTemplate has not been
        // through that check.
        if (!target)
            throw ContentError(Where(FileLine(spec.file, ov.line), spec.path, "override") + ": no component " +
                               detail::Quote(ov.type->name));
        for (const auto& f : ov.fields) f(*target, ctx);
    }
    for (const auto& child : spec.children) Build(child, o, ctx, depth + 1);
    return *o;
}

void Content::Finish(InstantiateContext& ctx, GameObject&) {
    // Each deferred step names its own file and field when it fails.
    for (size_t i = 0; i < ctx.deferred.size(); ++i) ctx.deferred[i](ctx);
    ctx.deferred.clear();
}

std::optional<Vector3> Content::TemplatePosition(std::string_view templateName) const {
    auto t = templates_.find(templateName);
    if (t == templates_.end()) return std::nullopt;
    // Empty as well when the template exists but sets no position itself; the template it is built
    // from is not consulted.
    return t->second.position;
}

std::optional<std::string> Content::TemplateFile(std::string_view templateName) const {
    auto t = templates_.find(templateName);
    if (t == templates_.end()) return std::nullopt;
    return t->second.file;
}

std::vector<nlohmann::json> Content::RootComponents(std::string_view templateName, std::string_view typeName) const {
    std::vector<nlohmann::json> out;
    // Follows the order of Build: the base template's components come first, then this template's
    // own, then its overrides. If the base writes {"size": 1} and this template overrides size
    // with 2, the result holds {"size": 2}. Components of child objects are not included, and the
    // depth test ends a loop of templates.
    std::function<void(std::string_view, int)> collect = [&](std::string_view name, int depth) {
        auto t = templates_.find(name);
        if (t == templates_.end() || depth > kMaxTemplateDepth) return;
        const ObjectSpec& spec = t->second;
        if (!spec.templateName.empty()) collect(spec.templateName, depth + 1);
        for (const auto& c : spec.components)
            if (c.type->name == typeName) out.push_back(c.written);
        // Building applies an override to the first component of its type.
        for (const auto& o : spec.overrides)
            if (o.type->name == typeName && !out.empty())
                for (auto it = o.written.begin(); it != o.written.end(); ++it) out.front()[it.key()] = it.value();
    };
    collect(templateName, 0);
    return out;
}

// Builds a template in the running game. An unknown name is logged and gives a null pointer,
// whereas a ContentError raised during the build goes on to the caller.
GameObject* Content::Instantiate(std::string_view templateName, Vector3 position, GameObject* parent) {
    auto t = templates_.find(templateName);
    if (t == templates_.end()) {
        engine_.log().Write(LogLevel::Error, "no template named " + detail::Quote(templateName));
        return nullptr;
    }
    InstantiateContext ctx;
    built_ = 0;
    GameObject& o = Build(t->second, parent, ctx, 0);
    ctx.root = &o;
    Finish(ctx, o);
    // At a world position with no rotation, whatever the parent.
    o.transform().SetPosition(position);
    o.transform().SetRotation(Quaternion::Identity());
    engine_.Awaken(o);
    return &o;
}

bool Content::BuildScene(int index) {
    const SceneSpec* scene = Scene(index);
    if (!scene) return false;
    std::vector<GameObject*> roots;
    InstantiateContext ctx;
    ctx.sceneRoots = &roots;
    built_ = 0;
    // All roots are built before Finish, so objects under one root can refer to objects under
    // another.
    for (const auto& spec : scene->objects) roots.push_back(&Build(spec, nullptr, ctx, 0));
    if (!roots.empty()) Finish(ctx, *roots.front());
    // Waking starts only after every reference in the scene is resolved, so code that runs on
    // waking can already use them.
    for (GameObject* r : roots) engine_.Awaken(*r);
    // A scene with no objects is a success; false means only that no scene has this index.
    return true;
}

}  // namespace platform

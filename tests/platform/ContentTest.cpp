/*
 * Tests how content files become engine objects and how their problems are reported. The tests
 * write JSON, and in places SVG or odd file types, into temporary shipped and override folders and
 * boot an engine over them. They then either load, which throws a ContentError, or check, which
 * returns a list of messages. Two small component types play the part of game code and have to be
 * registered on each new engine before its content is read. Many tests compare message text with
 * file, line, object path and field, so a change of wording in a reader shows up here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/JsonFile.h"
#include "platform/Tween.h"
#include "support/Harness.h"
#include "platform/Pictures.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::TempDir;

namespace {
// Has a field of each kind the tests fill from JSON: numbers, text, a colour, template names and
// an object reference. started is not registered as a field; Start sets it, which shows when the
// engine calls Start.
class Probe : public Component {
public:
    int count = 0;
    float speed = 1;
    std::string label;
    Color tint;
    TemplateRef spawn;
    std::vector<TemplateRef> spawns;
    Ref<GameObject> target;
    bool started = false;
    void Start() override { started = true; }
};

// Needs a Probe on the object its field names.
class Holder : public Component {
public:
    // A typed reference: the object at the path also has to carry a Probe. That can be judged only
    // once the objects are built, so Holder brings out the problems that reading alone does not
    // find.
    Ref<Probe> probe;
};

struct ContentTest : ::testing::Test {
    TempDir shipped, overrides;
    std::unique_ptr<Engine> engine;
    // Replaces the engine with a fresh one over whatever the folders hold. Registrations live with
    // the engine, so a test that uses Holder registers it again after each Boot and before Load or
    // Check.
    void Boot() {
        engine = std::make_unique<Engine>(
            EngineConfig{.contentDir = shipped.path(), .overrideContentDir = overrides.path(), .echoLog = false});
        // The order of the fields is part of a message: the unknown-field error lists them as they
        // are registered here.
        engine->registry()
            .Register<Probe>("Probe")
            .Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("tint", &Probe::tint)
            .Field("spawn", &Probe::spawn)
            .Field("spawns", &Probe::spawns)
            .Field("target", &Probe::target);
    }
    // Boots by itself, so types registered on the earlier engine are gone, and engine points to
    // the new one afterwards. An empty string means the load succeeded; an exception other than
    // ContentError is not caught and fails the test.
    std::string LoadError() {
        Boot();
        try {
            engine->content().Load();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

// Marble names Spark, which comes later in the same file, so the order of templates must not
// matter. The null in spawns has to keep its place as an empty reference.
const char* kMarble = R"({"format": 1, "templates": {
  "Marble": {"tag": "Sphere", "rotation": [0, 0, 45],
             "components": [{"type": "Probe", "count": 3, "label": "m", "tint": "#ff000080",
                             "target": "Shadow", "spawn": "Spark", "spawns": ["Spark", null]}],
             "children": [{"name": "Shadow", "position": [0.1, -0.1, 0.5]}]},
  "Spark": {"components": [{"type": "Probe", "speed": 2.5}]}
}})";
}  // namespace

TEST_F(ContentTest, TemplatesBuildWithFieldsAndReferences) {
    shipped.Write("templates/marble.json", kMarble);
    Boot();
    engine->content().Load();
    GameObject& parent = engine->CreateObject("Board");
    // Moving and turning the parent tells world from local placement: taken as local, the position
    // (1, 2, 0) would end up somewhere else in the world.
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 0, 30});
    GameObject* m = engine->Instantiate("Marble", {1, 2, 0}, &parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parent(), &parent);
    EXPECT_EQ(m->tag(), "Sphere");
    EXPECT_TRUE(support::Near(m->transform().position(), {1, 2, 0}, 1e-5f));
    EXPECT_NEAR(Quaternion::Angle(m->transform().rotation(), Quaternion::Identity()), 0, 1e-3)
        << "a copy is placed with no rotation";
    auto* p = m->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "m");
    // The last two digits of #ff000080 are alpha: hex 80 is 128, about 0.502 of 255.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-3);
    EXPECT_EQ(p->spawn.name, "Spark");
    ASSERT_EQ(p->spawns.size(), 2u);
    EXPECT_TRUE(p->spawns[1].empty());
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "Shadow");
    // The path was resolved inside this copy: the target is a child of m itself.
    EXPECT_EQ(p->target->parent(), m);
    // Start waits for the first frame, so the caller can still set fields on a new copy before it
    // runs.
    EXPECT_FALSE(p->started);
    support::StepFrames(*engine, 1);
    EXPECT_TRUE(p->started);
    // While the game runs, an unknown name gives null and a log message. An unknown name inside a
    // content file makes the load fail instead.
    EXPECT_EQ(engine->Instantiate("Nope"), nullptr);
    EXPECT_TRUE(engine->log().Contains("no template named \"Nope\""));
}

TEST_F(ContentTest, OverrideFolderWinsFileForFile) {
    shipped.Write("templates/marble.json", kMarble);
    // This file takes the place of the shipped one at the same path. If both were read, Marble
    // would be defined twice, which is a problem in itself.
    overrides.Write("templates/marble.json",
                    R"({"format": 1, "templates": {"Marble": {"components": [{"type": "Probe", "count": 9}]},
                       "Spark": {}}})");
    Boot();
    engine->content().Load();
    EXPECT_EQ(engine->Instantiate("Marble")->GetComponent<Probe>()->count, 9);
}

TEST_F(ContentTest, ScenesBuildAndSwitch) {
    shipped.Write("templates/marble.json", kMarble);
    // Keeper points to Holder/Inner, which comes after it in the list, so references have to be
    // resolved once the scene's objects exist. A path in a scene starts at the top-level objects.
    shipped.Write("scenes/a.json", R"({"format": 1, "index": 0, "name": "a", "objects": [
        {"name": "Keeper", "components": [{"type": "Probe", "target": "Holder/Inner"}]},
        {"name": "Holder", "children": [{"name": "Inner"}, {"template": "Marble", "name": "M1",
                                          "override": {"Probe": {"count": 7}}}]}]})");
    shipped.Write("scenes/b.json", R"({"format": 1, "index": 1, "name": "b", "objects": [{"name": "B"}]})");
    Boot();
    engine->content().Load();
    // LoadSceneNow switches at once, without a frame; LoadScene below leaves the old scene
    // standing until the frame ends.
    engine->LoadSceneNow(0);
    ASSERT_NE(engine->Find("Keeper"), nullptr);
    EXPECT_EQ(engine->Find("Keeper")->GetComponent<Probe>()->target->name(), "Inner");
    EXPECT_EQ(engine->Find("Holder/M1")->GetComponent<Probe>()->count, 7);
    // Marks Keeper to survive the switch. Holder, in the same scene without the mark, is the
    // counterexample checked afterwards.
    engine->DontDestroyOnLoad(*engine->Find("Keeper"));
    int loaded = -1;
    engine->OnSceneLoaded([&](int i) { loaded = i; });
    engine->LoadScene(1);
    EXPECT_NE(engine->Find("Holder"), nullptr) << "the switch waits for the end of the frame";
    support::StepFrames(*engine, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(engine->sceneIndex(), 1);
    EXPECT_EQ(engine->Find("Holder"), nullptr);
    EXPECT_NE(engine->Find("B"), nullptr);
    EXPECT_NE(engine->Find("Keeper"), nullptr) << "the persistent root survives";
}

// Every error names the file, the object and the field.
TEST_F(ContentTest, ErrorsNameFileObjectAndField) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // A syntax error adds the column to file and line: in the third line of the broken text the
    // stray comma is character 8, hence 3:8. A/K means child K of template A.
    const Case cases[] = {
        {"templates/t.json", R"({"format": 1, "templates": {"A": {"colour": 1}}})",
         "templates/t.json:1: A: unknown key \"colour\""},
        {"templates/t.json", R"({"format": 1, "templates": {"A": {"components": [{"type": "Nope"}]}}})",
         "templates/t.json:1: A: components[0]: unknown component type \"Nope\""},
        {"templates/t.json", R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "cnt": 1}]}}})",
         "templates/t.json:1: A: Probe: unknown field \"cnt\" (fields: count, speed, label, tint, spawn, spawns, target)"},
        {"templates/t.json",
         R"({"format": 1, "templates": {"A": {"children": [{"name": "K", "components": [{"type": "Probe", "count": "3"}]}]}}})",
         "templates/t.json:1: A/K: Probe.count: expected an integer, found a string \"3\""},
        {"templates/t.json", R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "spawn": "Ghost"}]}}})",
         "templates/t.json:1: A: Probe.spawn: unknown template \"Ghost\""},
        {"templates/t.json", R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "target": "X/Y"}]}}})",
         "templates/t.json:1: A: Probe.target: no object at path \"X/Y\""},
        {"templates/t.json", "{\"format\": 1,\n \"templates\": {\n \"A\": {,}}}", "templates/t.json:3:8: syntax error while parsing object key"},
        {"templates/t.json", R"({"format": 2, "templates": {}})", "templates/t.json:1: format 2 is not supported"},
        {"templates/t.json", R"({"format": 1, "templates": {"A": {"position": [1, "x"]}}})",
         "templates/t.json:1: A: position: expected [x, y, z]"},
        {"scenes/s.json", R"({"format": 1, "index": "0", "objects": []})", "scenes/s.json:1: \"index\" must be an integer"},
        // A format that is there but not a number is not a missing one.
        {"scenes/s.json", R"({"format": "1", "index": 0, "objects": []})",
         "scenes/s.json:1: \"format\" must be a whole number, found a string \"1\" (the current format is 1)"},
        {"templates/t.json", R"({"format": 1.5, "templates": {}})",
         "templates/t.json:1: \"format\" must be a whole number, found a number 1.5 (the current format is 1)"},
        {"scenes/s.json", R"({"format": 1, "index": 0, "objects": [{"name": "O", "template": "Missing"}]})",
         "scenes/s.json:1: O: template: unknown template \"Missing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the file of the case before. The cases use two different names, so a leftover
        // would be read as well.
        std::filesystem::remove_all(shipped.path());
        shipped.Write(c.file, c.text);
        std::string error = LoadError();
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The place is said once, not repeated by each enclosing level.
        EXPECT_EQ(error.find(c.file), error.rfind(c.file)) << error;
    }
}

TEST_F(ContentTest, CheckCollectsEveryProblem) {
    shipped.Write("templates/a.json",
                  R"({"format": 1, "templates": {"A": {}, "Bad": {"bad": 1}, "B": {"template": "C"}}})");
    shipped.Write("templates/b.json", R"({"format": 1, "templates": {"A": {}}})");
    Boot();
    auto problems = engine->content().Check();
    // The order is part of the test: problems met while reading come first, file by file. The
    // unresolved reference comes last although it is in the first file, because it can be judged
    // only after every file is read.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("unknown key \"bad\""), std::string::npos);
    EXPECT_NE(problems[1].find("templates/b.json:1: A: template \"A\" is defined twice (first in templates/a.json:1)"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("unknown template \"C\""), std::string::npos) << problems[2];
}

TEST_F(ContentTest, SelfContainingTemplateStopsWithAMessage) {
    // The name Loop exists, so a check of references finds nothing wrong; the endless nesting
    // appears on building and is cut off by a depth limit.
    shipped.Write("templates/a.json", R"({"format": 1, "templates": {"Loop": {"children": [{"template": "Loop"}]}}})");
    // Loading builds every template once, so the loop stops the load, not a later scene.
    EXPECT_NE(LoadError().find("templates/a.json:1: Loop"), std::string::npos);
    EXPECT_NE(LoadError().find("nest too deeply"), std::string::npos);
}

TEST_F(ContentTest, BuildingRequirementsAreCheckedAtLoad) {
    // A reference whose object lacks the component the field needs shows only when built;
    // loading builds everything once, so it never waits for the scene that uses it.
    struct Case {
        const char* file;
        const char* text;
        const char* expected;  // "" when it loads
    };
    // The cases that load pin down where paths start and what counts. In a template they start at
    // its root, so H reaches its sibling by the plain name K. In the third case K gets its Probe
    // from template P, and that is as good as its own. In a scene the path begins with the
    // top-level object, as in O/K.
    const Case cases[] = {
        {"templates/t.json",
         R"({"format": 1, "templates": {"A": {"components": [{"type": "Holder", "probe": "K"}], "children": [{"name": "K"}]}}})",
         "templates/t.json:1: A: Holder.probe: object at path \"K\" has no Probe component (the field needs one)"},
        {"templates/t.json",
         R"({"format": 1, "templates": {"A": {"children": [{"name": "K", "components": [{"type": "Probe"}]},
             {"name": "H", "components": [{"type": "Holder", "probe": "K"}]}]}}})",
         ""},
        {"templates/t.json",
         R"({"format": 1, "templates": {"P": {"components": [{"type": "Probe"}]},
             "A": {"components": [{"type": "Holder", "probe": "K"}], "children": [{"name": "K", "template": "P"}]}}})",
         ""},
        {"scenes/s.json",
         R"({"format": 1, "index": 0, "objects": [{"name": "O", "components": [{"type": "Holder", "probe": "O/K"}],
             "children": [{"name": "K"}]}]})",
         "scenes/s.json:1: O: Holder.probe: object at path \"O/K\" has no Probe component (the field needs one)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(shipped.path());
        shipped.Write(c.file, c.text);
        Boot();
        engine->registry().Register<Holder>("Holder").Field("probe", &Holder::probe);
        auto problems = engine->content().Check();
        if (*c.expected == 0) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << problems.front();
        EXPECT_EQ(problems[0], c.expected);
        // What Check lists, Load has to throw for.
        EXPECT_THROW(engine->content().Load(), ContentError);
    }
}

TEST_F(ContentTest, AProblemOfAUsedTemplateIsSaidOnce) {
    // User contains Bad, so building either runs into the same lacking Probe. One message is
    // expected, and it names Bad's own line, 2, instead of User.
    shipped.Write("templates/t.json", R"({"format": 1, "templates": {
      "Bad": {"components": [{"type": "Holder", "probe": "K"}], "children": [{"name": "K"}]},
      "User": {"children": [{"name": "B", "template": "Bad"}]}}})");
    Boot();
    engine->registry().Register<Holder>("Holder").Field("probe", &Holder::probe);
    auto problems = engine->content().Check();
    ASSERT_EQ(problems.size(), 1u) << problems.back();
    EXPECT_NE(problems[0].find("templates/t.json:2: Bad: Holder.probe"), std::string::npos) << problems[0];
}

TEST_F(ContentTest, HostileFilesAreProblemsNotCrashes) {
    const std::string huge(100000, 'q');
    // A reader that recurses once per bracket would go 5000 calls deep on this; the limit of 64
    // levels has to answer first.
    std::string deep = std::string(5000, '[') + std::string(5000, ']');
    struct Case {
        std::string text;
        std::string expected;
    };
    // The 60 brackets of the name case stay under the depth limit: with the three objects around
    // them they make 63 levels, so the type check answers. Quoted values are cut to 40 characters,
    // 37 and three dots, and a template name to 60, 57 and three dots. A count has to fit 32 bits
    // and a speed has to fit a float, although a double holds -1e39 easily. Column 52 is the last
    // character of 1e400.
    const Case cases[] = {
        {R"({"format": 1, "templates": {"A": {"position": [1e400, 0, 0]}}})",
         "templates/t.json:1:52: number overflow parsing '1e400'"},
        {R"({"format": 1, "templates": {"A": {"comment": )" + deep + "}}}",
         "templates/t.json: values nest more than 64 levels deep"},
        {R"({"format": 1, "templates": {"A": {"name": )" + std::string(60, '[') + std::string(60, ']') + "}}}",
         "templates/t.json:1: A: name: expected a string, found an array " + std::string(37, '[') + "..."},
        {R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "label": [")" + huge + R"("]}]}}})",
         "templates/t.json:1: A: Probe.label: expected a string, found an array [\"" + std::string(35, 'q') + "..."},
        {R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "count": -3000000000}]}}})",
         "templates/t.json:1: A: Probe.count: -3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "speed": -1e39}]}}})",
         "templates/t.json:1: A: Probe.speed: -1e+39 is out of range (-3.4028234663852886e+38 to 3.4028234663852886e+38)"},
        {R"({"format": 1, "templates": {"A": {"components": [{"type": "Probe", "count": 3000000000}]}}})",
         "templates/t.json:1: A: Probe.count: 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"format": 1, "templates": {"A": {"template": ")" + huge + R"("}}})",
         "templates/t.json:1: A: template: unknown template \"" + std::string(57, 'q') + "...\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        std::filesystem::remove_all(shipped.path());
        shipped.Write("templates/t.json", c.text);
        Boot();
        auto problems = engine->content().Check();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.expected);
        // Boots a new engine and loads: the text thrown has to equal the one problem that Check
        // listed.
        EXPECT_EQ(LoadError(), c.expected);
    }
}

// A problem about what a value means names the line the value starts on, wherever in the
// file it is and whenever it is found: while reading, checking references or building.
TEST_F(ContentTest, MeaningProblemsNameTheLineOfTheValue) {
    struct Case {
        const char* file;
        const char* text;
        const char* starts;  // the problem starts with this
    };
    const Case cases[] = {
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\n"
         "  \"A\": {\n"
         "    \"components\": [\n"
         "      {\"type\": \"Probe\"},\n"
         "      {\"type\": \"Probe\",\n"
         "       \"count\": \"three\"}]}}}",
         "templates/t.json:6: A: Probe.count: expected an integer, found a string \"three\""},
        // An element of an array that grew after it was read.
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\"A\": {\"components\": [\n"
         "  {\"type\": \"Probe\"},\n"
         "  5,\n"
         "  {\"type\": \"Probe\"}, {\"type\": \"Probe\"}, {\"type\": \"Probe\"}]}}}",
         "templates/t.json:3: A: components[1]: a component needs a \"type\" string"},
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\"A\": {\"children\": [\n"
         "  {\"name\": \"K\"},\n"
         "  {\"name\": \"L\",\n"
         "   \"colour\": 1}]}}}",
         "templates/t.json:4: A/L: unknown key \"colour\""},
        // The character read after a number is a newline; the number's own line counts.
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\"A\": {\"components\": [{\"type\": \"Probe\",\n"
         "  \"count\": 3000000000\n"
         "}]}}}",
         "templates/t.json:2: A: Probe.count: 3000000000 is out of range"},
        // References are checked once every file is read.
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\"A\": {\"components\": [{\"type\": \"Probe\", \"spawn\":\n"
         "  \"Ghost\"}]}}}",
         "templates/t.json:2: A: Probe.spawn: unknown template \"Ghost\""},
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\n"
         "  \"P\": {},\n"
         "  \"A\": {\"template\": \"P\",\n"
         "    \"override\": {\n"
         "      \"Probe\": {\"count\": 1}}}}}",
         "templates/t.json:5: A: override: template \"P\" has no component \"Probe\""},
        // Found only when the template is built.
        {"templates/t.json",
         "{\"format\": 1, \"templates\": {\"A\": {\n"
         "  \"children\": [{\"name\": \"K\"}],\n"
         "  \"components\": [{\"type\": \"Holder\",\n"
         "                  \"probe\": \"K\"}]}}}",
         "templates/t.json:4: A: Holder.probe: object at path \"K\" has no Probe component"},
        // A missing key: the object that lacks it.
        {"templates/t.json", "// no format\n\n{\"templates\": {}}", "templates/t.json:3: missing \"format\""},
        {"scenes/s.json", "{\"format\": 1,\n \"index\": \"0\",\n \"objects\": []}", "scenes/s.json:2: \"index\" must be an integer"},
        {"scenes/s.json",
         "{\"format\": 1, \"index\": 0, \"objects\": [\n"
         "  {\"name\": \"O\"},\n"
         "  {\"name\": \"Q\", \"components\": [{\"type\":\n"
         "     \"Nope\"}]}]}",
         "scenes/s.json:4: Q: components[0]: unknown component type \"Nope\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(shipped.path());
        shipped.Write(c.file, c.text);
        Boot();
        engine->registry().Register<Holder>("Holder").Field("probe", &Holder::probe);
        auto problems = engine->content().Check();
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.back());
        // Compares only as many characters as starts has, so a case can leave out the end of a
        // long message.
        EXPECT_EQ(problems[0].substr(0, std::string(c.starts).size()), c.starts) << problems[0];
    }
}

TEST(JsonFile, EachValueKnowsTheLineItStartsOn) {
    // The text mixes what could upset a line count: a comment before the document, an object
    // inside an array, a value on the line after its key, a CRLF ending and a comma at the start
    // of a line.
    const std::string text =
        "// a note first\n"        // 1
        "{\"a\": 1,\n"             // 2
        " \"b\": [10, 20,\n"       // 3
        "       30, {\"c\": true}],\n"  // 4
        " \"d\":\n"                // 5
        "   \"late\",\r\n"         // 6
        " \"e\": 2.5\n"            // 7
        " , \"f\": [[1,\n"         // 8
        "  2], [3], [4], [5,\n"    // 9
        "  6]],\n"                 // 10
        " \"g\": 7\n"              // 11
        "}\n";
    platform::JsonFile read("x.json", text);
    platform::JsonFile file = std::move(read);  // the lines stay with the values
    struct Case {
        const char* pointer;
        size_t line;
    };
    const Case cases[] = {{"", 2},     {"/a", 2},    {"/b", 3},    {"/b/0", 3},   {"/b/1", 3},   {"/b/2", 4},
                          {"/b/3", 4}, {"/b/3/c", 4}, {"/d", 6},   {"/e", 7},     {"/f", 8},     {"/f/0", 8},
                          {"/f/0/1", 9}, {"/f/3", 9}, {"/f/3/1", 10}, {"/g", 11}};
    for (const auto& c : cases)
        EXPECT_EQ(file.LineOf(file.json().at(nlohmann::json::json_pointer(c.pointer))), c.line) << c.pointer;
    EXPECT_EQ(file.At(file.json()["g"]), "x.json:11");
    const nlohmann::json elsewhere = 7;
    EXPECT_EQ(file.LineOf(elsewhere), 0u);
    EXPECT_EQ(file.At(elsewhere), "x.json");
    // The document is the one the library itself reads, with or without lines.
    EXPECT_EQ(file.json(), nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true));
    EXPECT_EQ(platform::Content::ParseJson(text, "x.json"), file.json());
}

// What the level reader asks of a path set: the components of a type on a template's
// root, as building leaves them.
TEST_F(ContentTest, RootComponentsAreThoseBuildingLeaves) {
    // Base has two Probes on its root, to show that an override reaches the first one alone. The
    // Probe on its child, with count 99, has to stay out of the results.
    shipped.Write("templates/t.json", R"({"format": 1, "templates": {
      "Base": {"components": [{"type": "Probe", "count": 1, "label": "base"}, {"type": "Probe", "count": 2}],
               "children": [{"name": "Inner", "components": [{"type": "Probe", "count": 99}]}]},
      "Derived": {"template": "Base", "override": {"Probe": {"count": 7}},
                  "components": [{"type": "Probe", "count": 3}, {"type": "Holder"}]},
      "Again": {"template": "Derived", "override": {"Probe": {"label": "again"}}}}})");
    Boot();
    engine->registry().Register<Holder>("Holder").Field("probe", &Holder::probe);
    engine->content().Load();
    using nlohmann::json;
    const Content& content = engine->content();
    // The results hold the fields as written, without the type and without defaults: the second
    // Probe has no label entry.
    EXPECT_EQ(content.RootComponents("Base", "Probe"),
              (std::vector<json>{{{"count", 1}, {"label", "base"}}, {{"count", 2}}}));
    EXPECT_EQ(content.RootComponents("Derived", "Probe"),
              (std::vector<json>{{{"count", 7}, {"label", "base"}}, {{"count", 2}}, {{"count", 3}}}));
    // Overrides add up along the chain: count 7 from Derived stays when Again replaces the label.
    // Derived's own Probe, count 3, comes after the inherited ones.
    EXPECT_EQ(content.RootComponents("Again", "Probe"),
              (std::vector<json>{{{"count", 7}, {"label", "again"}}, {{"count", 2}}, {{"count", 3}}}));
    EXPECT_EQ(content.RootComponents("Derived", "Holder"), (std::vector<json>{json::object()}));
    EXPECT_TRUE(content.RootComponents("Nope", "Probe").empty());

    // The same as the built object holds.
    GameObject* built = engine->Instantiate("Again");
    ASSERT_NE(built, nullptr);
    std::vector<std::pair<int, std::string>> probes;
    for (Probe* p : built->GetComponents<Probe>()) probes.emplace_back(p->count, p->label);
    // A label that no file gives is the class's own empty string here, where RootComponents leaves
    // the key out.
    EXPECT_EQ(probes, (std::vector<std::pair<int, std::string>>{{7, "again"}, {2, ""}, {3, ""}}));
}

// A problem with a value's meaning names the line the value starts on, in every kind of file
// read through JsonFile, not only in templates and scenes.
TEST(ContentLines, MeaningErrorsNameTheLineOfTheValue) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"animation value", "animations/bad.json",
         "{\"format\": 1,\n\"clips\": {\"boom\": {\"duration\": 1,\n\"keys\": [{\"t\": 0,\n\"alpha\": 3}]}}}",
         "animations/bad.json:4: clips.boom: keys[0].alpha: must be between 0 and 1"},
        {"animation missing key", "animations/bad.json",
         "{\"format\": 1,\n\"clips\": {\n\"boom\": {\"keys\": [{\"t\": 0, \"scale\": 1}]}}}",
         "animations/bad.json:3: clips.boom: duration: missing"},
        {"audio value", "audio/clips.json",
         "{\"format\": 1, \"clips\": {\"bad\": {\"layers\": [\n{\"wave\": \"sine\",\n\"freq\": 5, \"duration\": 0.1}]}}}",
         "audio/clips.json:3: bad: layers[0]: freq: 5 is out of range"},
        {"audio missing key", "audio/clips.json",
         "{\"format\": 1, \"clips\": {\"bad\": {\"layers\": [\n\n{\"wave\": \"sine\", \"freq\": 440}]}}}",
         "audio/clips.json:3: bad: layers[0]: missing \"duration\""},
        {"config value", "config/extra.json", "{\"format\": 1,\n\n\"salt\": \"x\"}", "config/extra.json:3: salt: must be"},
        {"config unknown key", "config/extra.json", "{\"format\": 1,\n\"salt\": 1,\n\"pepper\": 2}",
         "config/extra.json:3: pepper: unknown key"},
        {"config missing key", "config/extra.json", "\n{\"format\": 1}", "config/extra.json:2: salt: must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        dir.Write(c.file, c.text);
        Engine engine{{.contentDir = dir.path(), .echoLog = false}};
        std::string message;
        // Each kind of file has its own reader, picked here by folder. The config and audio
        // readers throw, while the animation reader returns a list, so all three are brought to
        // one message string.
        if (std::string_view(c.file).substr(0, 7) == "config/") {
            try {
                ConfigDocument config(engine.content(), c.file, {"salt"});
                // A missing salt and one that is not an integer end in the same failure. contains
                // is asked first, so the value is looked at only when it is there.
                if (!config.json().contains("salt") || !config.json()["salt"].is_number_integer())
                    config.Fail("salt", "must be an integer");
            } catch (const ContentError& e) {
                message = e.what();
            }
        } else if (std::string_view(c.file).substr(0, 6) == "audio/") {
            try {
                engine.audio().LoadClips();
            } catch (const ContentError& e) {
                message = e.what();
            }
        } else {
            auto problems = engine.tweens().animations().Load();
            ASSERT_EQ(problems.size(), 1u);
            message = problems[0];
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// An artist's picture: a missing file, a file that is no SVG, one whose drawing fails and one
// whose gradient would draw flat are each a problem naming the picture; a good one is drawn
// at the screen's scale.
TEST_F(ContentTest, ArtPicturesAreCheckedAndDrawnAtTheScreensScale) {
    shipped.Write("art/pictures.json", R"({"format": 1, "pictures": {
      "test_good": {"file": "good.svg", "width": 40},
      "test_missing": {"file": "gone.svg", "width": 40},
      "test_text": {"file": "text.svg", "width": 40},
      "test_broken": {"file": "broken.svg", "width": 40},
      "test_flat": {"file": "flat.svg", "width": 40}}})");
    shipped.Write("art/good.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#ff0000"/></svg>)");
    shipped.Write("art/text.svg", "just words");
    shipped.Write("art/broken.svg", "<svg");
    // Shares written bare: the reader would take them as pixels and draw one flat colour.
    shipped.Write("art/flat.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><defs>
      <linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#fff"/></linearGradient>
      <radialGradient id="h" cx="50%" cy="0.5" r="50%"><stop offset="0" stop-color="#fff"/></radialGradient>
      <linearGradient id="u" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="20" y2="0"/></defs>
      <rect width="20" height="10" fill="url(#h)"/></svg>)svg");
    Boot();
    auto problems = engine->content().Check();
    ASSERT_EQ(problems.size(), 4u);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_NE(all.find("pictures.test_missing: picture file \"art/gone.svg\" is missing"), std::string::npos) << all;
    EXPECT_NE(all.find("pictures.test_text: \"art/text.svg\" is no SVG file"), std::string::npos) << all;
    EXPECT_NE(all.find("pictures.test_broken:"), std::string::npos) << all;
    // In g the ends are percentages, and in u bare numbers are right because it declares user
    // space, so neither is reported. In h only cy lacks its percent sign, and the message names
    // that attribute with its value.
    EXPECT_NE(all.find("pictures.test_flat: \"art/flat.svg\" gives a gradient cy=\"0.5\", which SDL2_image reads in pixels"),
              std::string::npos)
        << all;
    // 40 reference pixels across at twice the reference screen: 80 by 40, red.
    Pictures pictures;
    pictures.SetScale(2);
    const Picture* good = pictures.Find("test_good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width(), 80);
    EXPECT_EQ(good->height(), 40);
    EXPECT_EQ(good->levels[0].Pixel(40, 20), 0xff0000ffu);
    // A new scale (a resized window) draws it again at that scale.
    pictures.SetScale(3);
    // Find is asked again, since good was drawn for the old scale. The width becomes 40 * 3 = 120.
    ASSERT_NE(pictures.Find("test_good"), nullptr);
    EXPECT_EQ(pictures.Find("test_good")->width(), 120);
}

// A designer's folder can hold anything under a content file's name. What cannot be read
// is said, with what it is, instead of being passed over for the shipped file; nothing is
// opened to find out, so a FIFO cannot hang the start.
TEST_F(ContentTest, AnOverrideThatIsNotAFileIsReported) {
    shipped.Write("templates/marble.json", kMarble);
    shipped.Write("scenes/s.json", R"({"format": 1, "index": 0, "objects": []})");
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    // Each make puts its item at the very path where a content file is looked for. The broken link
    // points to the same name with .gone added, which nothing creates.
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO, not a content file"},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "is a folder, not a content file"},
        {"a device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "is a device, not a content file"},
        {"a broken link", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.string() + ".gone", p); },
         "is a link to nothing, not a content file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two files exist in the shipped folder as well, and the error has to come all
        // the same. The third is in the override folder alone, so it has to be found without a
        // shipped file of that name.
        for (const char* file : {"templates/marble.json", "scenes/s.json", "templates/extra.json"}) {
            // remove_all takes away a link itself and not what it points to, so /dev/zero is left
            // alone. The two folders are made again because make needs the parent folder to be
            // there.
            std::filesystem::remove_all(overrides.path());
            std::filesystem::create_directories(overrides.path() / "templates");
            std::filesystem::create_directories(overrides.path() / "scenes");
            const std::filesystem::path at = overrides.path() / file;
            c.make(at);
            std::string error = LoadError();
            // The message starts with the content path, followed by the full path on disk, so a
            // designer sees which folder the item is in.
            EXPECT_EQ(error.rfind(std::string(file) + ": " + at.string() + " " + c.says, 0), 0u) << error;
            // Exists says yes although the item cannot be read; counted as absent, it could be
            // passed over for the shipped file.
            EXPECT_TRUE(engine->content().Exists(file));
        }
    }
}

TEST_F(ContentTest, AContentFileLargerThanEightMebibytesIsRefusedUnread) {
    // A valid document padded out with spaces: the size alone refuses it.
    std::string big = R"({"format": 1, "templates": {}})";
    // One byte over the limit: 8 * 1024 * 1024 + 1 = 8388609, the number in the message. Spaces
    // after the document are valid JSON, so nothing but the size is at fault.
    big.resize(8 * 1024 * 1024 + 1, ' ');
    shipped.Write("templates/big.json", big);
    EXPECT_EQ(LoadError(), "templates/big.json: 8388609 bytes is more than a content file may hold (8 MiB)");
    // Dropping one space gives exactly 8 MiB, which loads: the limit itself is still allowed.
    big.resize(8 * 1024 * 1024);
    shipped.Write("templates/big.json", big);
    EXPECT_EQ(LoadError(), "");
}

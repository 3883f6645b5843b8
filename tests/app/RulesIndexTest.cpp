// The rules index is how a newcomer finds where a rule lives: every member, file and test it
// names must exist, so a rename that forgets the index fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kRoot = MARBLECHAIN_CONTENT_DIR "/..";

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Source text without line comments: a name only a comment mentions does not exist.
std::string WithoutComments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find("//");
        out += (at == std::string::npos ? line : line.substr(0, at)) + "\n";
    }
    return out;
}

struct Source {
    std::string path;
    std::string text;
};

std::vector<Source> ReadTree(const std::filesystem::path& dir) {
    std::vector<Source> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        const auto ext = e.path().extension();
        if (ext == ".h" || ext == ".cpp") out.push_back({e.path().string(), WithoutComments(ReadAll(e.path()))});
    }
    return out;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where `word` stands on its own in text, not as part of a longer name.
bool HasWord(const std::string& text, const std::string& word, const char* followedBy = nullptr) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at > 0 && IsWordChar(text[at - 1])) || (end < text.size() && IsWordChar(text[end]))) continue;
        if (!followedBy) return true;
        size_t next = text.find_first_not_of(" \t", end);
        if (next != std::string::npos && std::strchr(followedBy, text[next])) return true;
    }
    return false;
}

// `Class::member`: used or defined under that name in code, or declared in the class's
// header; `name::function`: a function of that namespace declared in a header.
bool MemberExists(const std::vector<Source>& src, const std::string& owner, const std::string& member) {
    for (const Source& s : src) {
        if (HasWord(s.text, owner + "::" + member)) return true;
        if (!s.path.ends_with(".h")) continue;
        const bool declaresOwner = HasWord(s.text, "class " + owner) || HasWord(s.text, "struct " + owner) ||
                                   HasWord(s.text, "namespace " + owner);
        if (declaresOwner && HasWord(s.text, member, "({=;,")) return true;
    }
    return false;
}

std::vector<std::string> Quoted(const std::string& doc) {
    std::vector<std::string> out;
    const std::regex code("`([^`]+)`");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), code); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

}  // namespace

TEST(RulesIndex, EveryMemberFileAndTestItNamesExists) {
    const std::string doc = ReadAll(kRoot / "docs/rules-index.md");
    ASSERT_FALSE(doc.empty());
    const auto src = ReadTree(kRoot / "src");
    const auto tests = ReadTree(kRoot / "tests");
    ASSERT_GT(src.size(), 100u);

    const std::regex member(R"(^(?:\w+::)*(\w+)::(\w+)$)");
    const std::regex file(R"(^[\w/]+\.(h|cpp|md|json)$)");
    const std::regex test(R"(^([A-Z]\w*)\.([A-Z]\w*)$)");
    int members = 0, tests_named = 0;
    for (const std::string& name : Quoted(doc)) {
        std::smatch m;
        if (std::regex_match(name, m, member)) {
            ++members;
            EXPECT_TRUE(MemberExists(src, m[1], m[2])) << name << " is named in docs/rules-index.md but not in src/";
        } else if (std::regex_match(name, m, file)) {
            const bool found = std::filesystem::exists(kRoot / "src" / name) || std::filesystem::exists(kRoot / name);
            EXPECT_TRUE(found) << name << " is named in docs/rules-index.md but does not exist";
        } else if (std::regex_match(name, m, test)) {
            ++tests_named;
            const std::regex declared("TEST(_F|_P)?\\(\\s*" + std::string(m[1]) + ",\\s*" + std::string(m[2]) + "\\s*\\)");
            bool found = false;
            for (const Source& t : tests) found = found || std::regex_search(t.text, declared);
            EXPECT_TRUE(found) << "test " << name << " is named in docs/rules-index.md but not in tests/";
        }
    }
    // The index is a table of rules, not a few words: most rows name a function and a test.
    EXPECT_GT(members, 60);
    EXPECT_GT(tests_named, 40);
}

TEST(RulesIndex, EveryGlossaryNameIsOneTheCodeUses) {
    const std::string doc = ReadAll(kRoot / "docs/rules-index.md");
    const size_t at = doc.find("# Glossary");
    ASSERT_NE(at, std::string::npos);
    const auto src = ReadTree(kRoot / "src");
    std::string all;
    for (const Source& s : src) all += s.text;
    const std::regex row(R"(^\| (`[^|]+`) \|)");
    int rows = 0;
    std::istringstream in(doc.substr(at));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, row)) continue;
        ++rows;
        // A word of a longer name counts: `Ban` is read in BanOGIua.
        for (const std::string& name : Quoted(m[1]))
            EXPECT_NE(all.find(name), std::string::npos) << name << " is not a name in src/";
    }
    EXPECT_GT(rows, 20);
}

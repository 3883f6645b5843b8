// The content reference is what designers read; it must name every type and field.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/Engine.h"

// Gets its names from the registry rather than from a list kept here, so a newly registered type
// is checked without touching this test.
TEST(Docs, ContentReferenceListsEveryComponentAndField) {
    std::ifstream in(MARBLECHAIN_CONTENT_DIR "/../docs/content-format.md");
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string doc = buf.str();
    // A file that could not be opened also leaves the buffer empty, so this stops on a missing
    // document too.
    ASSERT_FALSE(doc.empty());

    platform::Engine engine({.echoLog = false});
    app::RegisterGameTypes(engine.registry());
    for (const std::string& name : engine.registry().Names()) {
        const platform::TypeInfo* type = engine.registry().Find(name);
        if (!type->factory) continue;  // bases that content cannot name
        // The backticks make the whole name match, so a longer name that begins the same way
        // cannot stand in for it.
        size_t at = doc.find("### `" + name + "`");
        ASSERT_NE(at, std::string::npos) << name << " is not in docs/content-format.md";
        // The section ends at the next heading of this level, or at the end of the document, so a
        // field described under another type does not count.
        size_t end = doc.find("\n### ", at + 1);
        std::string section = doc.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const auto& field : type->fields)
            EXPECT_NE(section.find("`" + field.name + "`"), std::string::npos) << name << "." << field.name;
    }
}

// The README's option list is what a newcomer reads first: every option the program takes
// has its own line there, the option first.
TEST(Docs, ReadmeListsEveryOptionOnItsOwnLine) {
    std::ifstream in(MARBLECHAIN_CONTENT_DIR "/../README.md");
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string readme = buf.str();
    ASSERT_FALSE(readme.empty());
    std::istringstream usage(app::UsageText());
    int options = 0;
    for (std::string line; std::getline(usage, line);) {
        size_t at = line.find("--");
        if (at != 2) continue;  // a continued description
        std::string option = line.substr(at, line.find(' ', at) - at);
        ++options;
        EXPECT_NE(readme.find("\n    " + option + " "), std::string::npos) << option << " has no line of its own in README.md";
    }
    EXPECT_GE(options, 20);
}

/*
 * Turns the command line into options and runs the game with them, or prints the parse error and
 * ends with code 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/Loop.h"

int main(int argc, char** argv) {
    // Zero or more is an exit code; below zero the game starts.
    if (int code = platform::ServeWindowProbe(); code >= 0) return code;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "marblechain: %s\n", error.c_str());
        return platform::ProgramEnded(2);
    }
    return platform::ProgramEnded(app::Run(*options));
}

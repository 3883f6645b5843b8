#pragma once
// A file written whole or not at all: the text goes to a sibling ".tmp" first and is moved
// over the file only once it is all on disk, so a full disk or a kill never leaves half a file.
#include <filesystem>
#include <string>

namespace platform {

// Makes the file's folder as needed. On failure says why ("cannot write <file>...") and leaves
// whatever the file held before.
bool WriteWholeFile(const std::filesystem::path& to, const std::string& text, std::string& why);

}  // namespace platform

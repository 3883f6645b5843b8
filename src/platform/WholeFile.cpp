/*
 * Replaces a file by writing a temporary neighbour and renaming it over the target.
 */
#include "platform/WholeFile.h"

#include <fstream>
#include <system_error>

namespace platform {

bool WriteWholeFile(const std::filesystem::path& to, const std::string& text, std::string& why) {
    std::error_code ec;
    // An error here is not reported by itself; it shows up as the failed open below.
    std::filesystem::create_directories(to.parent_path(), ec);
    const std::filesystem::path tmp = to.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the check, because buffered text may fail to reach the disk only at the
        // flush.
        out.close();
        if (!out) {
            why = "cannot write " + to.string();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, to, ec);
    if (ec) {
        why = "cannot write " + to.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace platform

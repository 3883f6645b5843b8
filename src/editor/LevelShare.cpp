/*
 * Keeps a level draft on disk between sessions, turns a draft into a link, and writes a linked
 * level out as content files. Kept drafts and links carry the same level number, fields and paths,
 * so what KeepDraft writes comes back through ReadLevelDocument in KeptDraft. Kept drafts have
 * names of their own in the overlay, and PlaceLinkedLevel looks for one before it writes.
 */
#include "editor/LevelShare.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/LevelLoader.h"
#include "platform/Content.h"
#include "platform/Page.h"
#include "platform/WholeFile.h"

namespace editor {

namespace fs = std::filesystem;

namespace {
// Gives nothing for a missing, non-regular, oversized or unreadable file. A failed file_size
// returns the largest value, so it fails the size test as well.
std::optional<std::string> ReadSmall(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) > kMaxLevelLinkBytes) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return std::nullopt;
    return text.str();
}

}  // namespace

std::string KeptDraftFile(int level) { return "drafts/Level_" + std::to_string(level) + ".json"; }

void KeepDraft(const fs::path& overlay, const LevelDraft& draft) {
    if (overlay.empty()) return;
    std::string why;
    // The reason for a failed write is dropped, and StoreFiles runs only once the whole file is
    // written.
    if (platform::WriteWholeFile(overlay / KeptDraftFile(draft.level()), LevelDocument({draft.level(), draft.fields(), draft.paths()}),
                   why))
        platform::page::StoreFiles();
}

std::optional<LevelDraft> KeptDraft(const fs::path& overlay, int level) {
    if (overlay.empty()) return std::nullopt;
    std::optional<std::string> text = ReadSmall(overlay / KeptDraftFile(level));
    if (!text) return std::nullopt;
    std::string why;
    std::optional<LinkedLevel> kept = ReadLevelDocument(*text, why);
    // The number inside the document must match the one in the file name, so a draft copied under
    // another level's name is not opened as that level.
    if (!kept || kept->level != level) return std::nullopt;
    return LevelDraft::Make(level, std::move(kept->fields), std::move(kept->paths));
}

void ForgetDraft(const fs::path& overlay, int level) {
    if (overlay.empty()) return;
    std::error_code ec;
    // remove gives false both when there was no file and on an error, so StoreFiles runs only when
    // a file really went.
    if (fs::remove(overlay / KeptDraftFile(level), ec)) platform::page::StoreFiles();
}

std::optional<std::string> ShareLink(const LevelDraft& draft, const std::string& address, std::string& why) {
    std::optional<std::string> code = EncodeLevelLink({draft.level(), draft.fields(), draft.paths()}, why);
    if (!code) return std::nullopt;
    return address + "#level=" + *code;
}

bool PlaceLinkedLevel(const platform::Content& content, const fs::path& overlay, const LinkedLevel& level,
                      std::string& why) {
    // Ends at the first number without a level file. With levels 1 to 12 it is 13: a link for 13
    // adds a level, while one for 14 is refused.
    int next = 1;
    while (content.Exists(core::LevelFile(next))) ++next;
    if (level.level > next) {
        why = "the link's level " + std::to_string(level.level) + " would leave a gap: this game has levels 1 to " +
              std::to_string(next - 1);
        return false;
    }
    // The editor would open that draft rather than the link's level.
    std::error_code ec;
    if (fs::exists(overlay / KeptDraftFile(level.level), ec)) {
        why = (overlay / KeptDraftFile(level.level)).string() + " holds an unsaved draft of level " +
              std::to_string(level.level) + ": save it, or open the link with another --content-dir";
        return false;
    }
    const LevelDraft draft = LevelDraft::Make(level.level, level.fields, level.paths);
    // The path set goes first: if its write fails, the level file is not written.
    const std::pair<std::string, std::string> files[] = {{LevelDraft::PathSetFile(level.level), draft.PathSetText()},
                                                         {core::LevelFile(level.level), draft.LevelText()}};
    // Both files are checked before either is written, so a refusal here changes nothing.
    // Identical text passes, which lets the same link be opened twice.
    for (const auto& [name, text] : files) {
        std::optional<std::string> there = ReadSmall(overlay / name);
        // The second test catches what ReadSmall won't return, such as a directory or an oversized
        // file.
        if ((there && *there != text) || (!there && fs::exists(overlay / name, ec))) {
            why = (overlay / name).string() + " is there already and holds another level: open the link with another "
                                              "--content-dir";
            return false;
        }
    }
    for (const auto& [name, text] : files)
        if (!platform::WriteWholeFile(overlay / name, text, why)) return false;
    return true;
}

}  // namespace editor

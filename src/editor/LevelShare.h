#pragma once
// The editor's ways out of the editor: the draft kept after every change (so a closed page
// or a killed game loses no edit), the link Share gives, the files Download gives, and a
// level from a link put where the game reads levels.
#include <filesystem>
#include <optional>
#include <string>

#include "editor/LevelDraft.h"
#include "editor/LevelLink.h"

namespace platform {
class Content;
}

namespace editor {

// Where the draft of level n is kept in the overlay folder, apart from the saved levels.
std::string KeptDraftFile(int level);
void KeepDraft(const std::filesystem::path& overlay, const LevelDraft& draft);
// The kept draft of level n, if there is one that reads back.
std::optional<LevelDraft> KeptDraft(const std::filesystem::path& overlay, int level);
void ForgetDraft(const std::filesystem::path& overlay, int level);

// The link that opens the draft to play: address + "#level=" + code (the address is the
// page's own; on the desktop there is none and the link starts at "#").
std::optional<std::string> ShareLink(const LevelDraft& draft, const std::string& address, std::string& why);

// Puts a link's level into the overlay folder as its two content files, as Save would
// write them. Refused (nothing written) when levels would have a gap (the link's number
// past the next new level), the overlay already holds other files of that name, or it
// keeps an unsaved draft of that level.
bool PlaceLinkedLevel(const platform::Content& content, const std::filesystem::path& overlay, const LinkedLevel& level,
                      std::string& why);

}  // namespace editor

#pragma once
// What the game hands to the place it runs in beyond its window: the clipboard, a file
// given to the player, the page's own storage and address. In the browser these are the
// page's; on the desktop the clipboard is the system's and a file goes into a folder.
#include <filesystem>
#include <string>

namespace platform::page {

// Copies text to the clipboard; false where there is none to reach (a headless run) or the
// answer comes later (the browser's, which the page shows).
bool CopyText(const std::string& text);

// Shows a link on the page where it can be selected and opened (nothing on the desktop).
void ShowLink(const std::string& link);

// Gives the player a file: the browser downloads it; the desktop writes it into folder
// (whole or not at all). where says where it went, or why it did not.
bool OfferFile(const std::string& name, const std::string& text, const std::filesystem::path& folder, std::string& where);

// The page's storage copied from memory to where it survives a reload (the browser's
// IndexedDB, after the game wrote files into a mounted folder); nothing on the desktop.
void StoreFiles();

// The page's address without its query and fragment, where a link to the game starts;
// empty on the desktop.
std::string Address();

}  // namespace platform::page

/*
 * Defines the two enums that steer DialogController, with tables pairing each value with its name.
 * The numeric values matter: they index the template list, so YesNo takes entry 3, and inserting a
 * type in the middle shifts the templates after it.
 */
#pragma once
// Which dialog, and what happens to the one in front when another is shown.
#include <utility>

#include "platform/Registry.h"

namespace meta {

// Indexes the controller's template list; a scene fills only the entries it uses.
enum class DialogType { QuitGame = 0, Pause, Settings, YesNo, Ok, Shop, InviteFriends, PromoteQuit, Complete, Rate };

// The first three and OVER_CURRENT differ only while another dialog is in front: the new one is
// dropped, or the old one is closed, hidden for later or left visible beneath. SHOW_PREVIOUS is
// for a dialog already on the stack.
enum class DialogShow {
    DONT_SHOW_IF_OTHERS_SHOWING = 0,
    REPLACE_CURRENT,
    STACK,
    SHOW_PREVIOUS,
    OVER_CURRENT,
};

const char* DialogTypeName(DialogType type);

}  // namespace meta

// DialogTypeName searches this table, and a type without an entry is logged and dumped as "?".
template <>
struct platform::EnumNames<meta::DialogType> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, meta::DialogType> values[] = {
        {"QuitGame", meta::DialogType::QuitGame}, {"Pause", meta::DialogType::Pause},
        {"Settings", meta::DialogType::Settings}, {"YesNo", meta::DialogType::YesNo},
        {"Ok", meta::DialogType::Ok}, {"Shop", meta::DialogType::Shop},
        {"InviteFriends", meta::DialogType::InviteFriends}, {"PromoteQuit", meta::DialogType::PromoteQuit},
        {"Complete", meta::DialogType::Complete}, {"Rate", meta::DialogType::Rate}};
};

template <>
struct platform::EnumNames<meta::DialogShow> {
    static constexpr bool defined = true;
    static constexpr std::pair<const char*, meta::DialogShow> values[] = {
        {"DONT_SHOW_IF_OTHERS_SHOWING", meta::DialogShow::DONT_SHOW_IF_OTHERS_SHOWING},
        {"REPLACE_CURRENT", meta::DialogShow::REPLACE_CURRENT},
        {"STACK", meta::DialogShow::STACK},
        {"SHOW_PREVIOUS", meta::DialogShow::SHOW_PREVIOUS},
        {"OVER_CURRENT", meta::DialogShow::OVER_CURRENT}};
};

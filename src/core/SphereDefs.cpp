/*
 * Finds the name of a marble kind or status by searching its EnumNames table; a value without an
 * entry gives "?".
 */
#include "core/SphereDefs.h"

namespace core {

const char* ToString(SphereDefs::Type t) {
    for (const auto& [name, value] : platform::EnumNames<SphereDefs::Type>::values)
        if (value == t) return name;
    return "?";
}

const char* ToString(SphereDefs::Status s) {
    for (const auto& [name, value] : platform::EnumNames<SphereDefs::Status>::values)
        if (value == s) return name;
    return "?";
}

}  // namespace core

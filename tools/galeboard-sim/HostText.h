// The module's texts as Cairo and terminals take them.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Texts from the module are single-byte Windows-1252 (the page's unit has the
// byte 0xB2 for the superscript two); Cairo and terminals want UTF-8.
std::string HostTextToUtf8(std::string_view text);

}  // namespace sim

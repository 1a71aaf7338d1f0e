// A display's page as the pilot sees it: a picture of the display with its
// bezel and button labels, and the page as terminal text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/Host.h"
#include "tools/galeboard-sim/Scenario.h"

namespace sim {

// The display with its page and button labels, as a PNG. scale enlarges the
// picture (the page still sees its own pixel size).
bool RenderPage(ghost::Host& host, int display, const DisplayDecl& decl, const std::string& caption,
                const std::filesystem::path& png, std::string* error, double scale = 2.0);

// The page as text rows, one column per character width of the display; in
// terminal colours when colour is set. Button labels follow on a last row.
std::vector<std::string> PageText(ghost::Host& host, int display, const DisplayDecl& decl, bool colour);

}  // namespace sim

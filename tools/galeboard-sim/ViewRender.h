// The view as the pilot sees it: the horizon, the HUD and the screen
// annotations that carry the FUS overlay.
#pragma once

#include <filesystem>
#include <string>

#include "host/Host.h"

namespace sim {

// The view at the viewport's size: horizon by the focus vessel's pitch, the
// HUD when it is on, and every annotation in its box as the simulator draws
// it (host/AnnotationLayout.h), in Liberation Sans, which has Arial's widths,
// with a magnified inset of the overlay beside the centre.
bool RenderView(const ghost::World& world, double simt, const std::filesystem::path& png, std::string* error);

// The font annotations are drawn in: Arial's widths, Liberation Sans.
extern const char kAnnotationFont[];

}  // namespace sim

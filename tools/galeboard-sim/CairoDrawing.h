// What the pictures share in drawing with Cairo: the page's font, colours
// given as the simulator gives them, text placed by its top, and the PNG
// written at the end.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

#include "Orbitersdk.h"

namespace sim {

// The page's font, which the bezel and the HUD use too.
inline constexpr char kPageFont[] = "DejaVu Sans";
constexpr double kPi = 3.141592653589793;

// The source colour from the simulator's 0xBBGGRR.
void SetColour(cairo_t* cr, DWORD bgr, double alpha = 1.0);

void Font(cairo_t* cr, const char* face, double size, bool bold = false);

// The advance of the text in the context's font.
double TextWidth(cairo_t* cr, const std::string& utf8);

// Text with its top at y.
void TextAt(cairo_t* cr, double x, double y, const std::string& utf8);

// Ends a drawing: the context destroyed, the picture written if the drawing
// went well, the surface destroyed. what names the picture in the message.
bool Finish(cairo_t* cr, cairo_surface_t* surface, const std::filesystem::path& png, const char* what,
            std::string* error);

// Frees the font caches that Cairo and fontconfig keep for the life of the
// process, so that leak checkers see only real leaks. Nothing may draw after.
void ReleaseFontCaches();

}  // namespace sim

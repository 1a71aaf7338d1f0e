/*
 * Collects what a flight leaves behind. Each step feeds the statistics and, when a trace writer is
 * set, the CSV trace. Each snapshot keeps every open display's text, plain and coloured, at the
 * final one, and when an output folder is set renders a picture of each page and one of the view.
 * Pictures that were written are listed with a caption and path; failures add their message to
 * problems and do not stop the run.
 */
#include "tools/galeboard-sim/Recorder.h"

#include <cstdio>

#include "tools/galeboard-sim/PageRender.h"
#include "tools/galeboard-sim/ViewRender.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

// %g gives the shortest form: 12.5 becomes "t12.5", 100 "t100", 1e6 "t1e+06".
std::string TimeTag(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "t%g", t);
  return buf;
}

// A snapshot's pictures carry its time in their names; the final ones none.
std::string FileTag(double t, bool final) { return final ? "" : "-" + TimeTag(t); }
// The caption's counterpart of FileTag.
std::string WhatTag(double t, bool final) { return final ? "" : " at " + TimeTag(t); }

}  // namespace

void Recorder::OnStep(const StepSample& s) {
  stats.Add(s);
  if (trace_) trace_->Write(s);
}

void Recorder::OnSnapshot(Flight& flight, double t, bool final) {
  for (const Flight::OpenDisplay& d : flight.displays()) {
    // Displays with a negative index are skipped.
    if (d.index < 0) continue;
    // Text is kept only at the final snapshot, keyed by display name.
    if (final) {
      pageText[d.decl->name] = PageText(flight.host(), d.index, *d.decl, false);
      colourText[d.decl->name] = PageText(flight.host(), d.index, *d.decl, true);
    }
    if (folder_) PicturePage(flight, d, t, final);
  }
  if (folder_) PictureView(flight, t, final);
}

void Recorder::PicturePage(Flight& flight, const Flight::OpenDisplay& d, double t, bool final) {
  const fs::path png = *folder_ / ("mfd-" + d.decl->name + FileTag(t, final) + ".png");
  const ghost::Vessel* v = flight.host().display(d.index).vessel;
  // "?" stands in when the display has no vessel.
  const std::string caption = "Galeboard  -  " + (v ? v->name : std::string("?")) + "  -  display " + d.decl->name;
  std::string error;
  if (RenderPage(flight.host(), d.index, *d.decl, caption, png, &error))
    pictures.push_back({"page " + d.decl->name + WhatTag(t, final), png.string(), ""});
  else
    problems.push_back(error);
}

void Recorder::PictureView(Flight& flight, double t, bool final) {
  const fs::path png = *folder_ / ("view" + FileTag(t, final) + ".png");
  std::string error;
  if (RenderView(flight.world(), t, png, &error))
    pictures.push_back({"view" + WhatTag(t, final), png.string(), ""});
  else
    problems.push_back(error);
}

}  // namespace sim

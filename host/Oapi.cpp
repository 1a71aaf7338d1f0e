// The SDK's functions and base classes, implemented over the current Host and
// its World.
#include <cstdlib>
#include <cstring>

#include "host/AnnotationLayout.h"
#include "host/Host.h"

// The host's export, which the SDK headers do not declare.
OAPIFUNC int Date2Int(char* date);

using ghost::Host;
using ghost::SdkFunction;
using ghost::SimulatorWouldCrash;

namespace {

// The host an SDK call acts on, the call counted: there is no SDK without a
// running simulator.
Host& Called(SdkFunction f) {
  Host* h = Host::Current();
  // Every SDK function goes through here, so a call with no host aborts before it touches anything
  // else.
  if (!h) SimulatorWouldCrash(std::string(ghost::SdkFunctionName(f)) + " called with no simulator running");
  // Counted before its arguments are checked.
  h->NoteSdkCall(f);
  return *h;
}

ghost::World& WorldOf(SdkFunction f) { return Called(f).world(); }

[[noreturn]] void Crash(SdkFunction f, const char* what) {
  SimulatorWouldCrash(std::string(ghost::SdkFunctionName(f)) + " " + what);
}

// The simulator takes a handle for its object as it is, and follows it: only
// an object of the world will do.
ghost::Object& ObjectOf(ghost::World& world, OBJHANDLE h, SdkFunction f) {
  // Bodies are searched before vessels, each by the handle it yields, so a handle only counts if
  // its object is in the world right now.
  for (ghost::Body& b : world.bodies)
    if (ghost::Handle(&b) == h) return b;
  for (ghost::Vessel& v : world.vessels)
    if (ghost::Handle(&v) == h) return v;
  Crash(f, h ? "with a handle that is no object of the simulation" : "with a null object handle");
}

ghost::Body& BodyOf(ghost::World& world, OBJHANDLE h, SdkFunction f) {
  ghost::Object& o = ObjectOf(world, h, f);
  // The caller needs a body's fields, so a vessel's handle aborts.
  if (o.kind != ghost::Object::Kind::Body) Crash(f, "with a vessel's handle for a body's");
  return static_cast<ghost::Body&>(o);
}

ghost::Annotation& NoteOf(ghost::World& world, NOTEHANDLE h, SdkFunction f) {
  // A handle is the annotation's own address, so it holds only until that annotation is removed.
  for (ghost::Annotation& a : world.annotations)
    if (&a == h) return a;
  Crash(f, h ? "with a handle that is no annotation (deleted?)" : "with a null annotation handle");
}

// The vessel of a handle, which the simulator takes for one.
ghost::Vessel& VesselOf(OBJHANDLE h, SdkFunction f) {
  // Finds the world through WorldOf, which also counts the call for f.
  ghost::Object& o = ObjectOf(WorldOf(f), h, f);
  if (o.kind != ghost::Object::Kind::Vessel) Crash(f, "with a body's handle for a vessel's");
  return static_cast<ghost::Vessel&>(o);
}

template <typename T>
T& Required(T* p, SdkFunction f) {
  // Aborts with a message instead of writing through a null pointer.
  if (!p) Crash(f, "with a null pointer to write to");
  return *p;
}

}  // namespace

// Module glue --------------------------------------------------------------

void InitLib(HINSTANCE hModule) { Called(SdkFunction::InitLib).NoteInitLib(hModule); }

int Date2Int(char* date) {
  Called(SdkFunction::Date2Int);
  if (!date) Crash(SdkFunction::Date2Int, "with a null text");
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // "Mmm dd yyyy"; anything else gives 0.
  if (std::strlen(date) < 3) return 0;
  // Counts up to the first month whose three letters match; 12 means none did.
  int month = 0;
  while (month < 12 && std::strncmp(date, months[month], 3) != 0) ++month;
  char* end = date + 3;
  // strtol skips the spaces: "Aug 30 2010" gives day 30, then year 2010.
  const long day = std::strtol(end, &end, 10);
  const long year = std::strtol(end, &end, 10);
  if (month == 12 || day <= 0 || year <= 0) return 0;
  // Yields yymmdd: for "Aug 30 2010", 10*10000 + 8*100 + 30 = 100830.
  return static_cast<int>((year % 100) * 10000 + (month + 1) * 100 + day);
}

void oapiRegisterModule(oapi::Module* module) {
  Host& h = Called(SdkFunction::RegisterModule);
  if (!module) Crash(SdkFunction::RegisterModule, "with a null module");
  h.RegisterModule(module);
}

// The host copies the name into its own string.
int oapiRegisterMFDMode(MFDMODESPECEX& spec) { return Called(SdkFunction::RegisterMFDMode).RegisterMode(spec); }

bool oapiUnregisterMFDMode(int mode) { return Called(SdkFunction::UnregisterMFDMode).UnregisterMode(mode); }

// Focus vessel and objects ---------------------------------------------------

BOOL oapiGetFocusHeading(double* heading) {
  ghost::World& world = WorldOf(SdkFunction::GetFocusHeading);
  double& out = Required(heading, SdkFunction::GetFocusHeading);
  // A null pointer aborts even when there is no focus, since it is checked first.
  if (!world.focus) return 0;
  out = world.focus->heading;
  return 1;
}

BOOL oapiGetFocusShipAirspeedVector(VECTOR3* v) {
  ghost::World& world = WorldOf(SdkFunction::GetFocusShipAirspeedVector);
  VECTOR3& out = Required(v, SdkFunction::GetFocusShipAirspeedVector);
  if (!world.focus) return 0;
  out = world.focus->airspeed;
  return 1;
}

void oapiGetObjectName(OBJHANDLE hObj, char* name, int n) {
  const SdkFunction f = SdkFunction::GetObjectName;
  const ghost::Object& o = ObjectOf(WorldOf(f), hObj, f);
  // The handle is checked before the buffer, so a bad handle is the one that gets reported.
  if (!name || n <= 0) Crash(f, "without a buffer to copy into");
  // The simulator copies with strncpy: a name of n characters or more comes
  // back without its terminator.
  std::strncpy(name, o.name.c_str(), static_cast<size_t>(n));
}

double oapiGetSize(OBJHANDLE hObj) {
  ghost::World& world = WorldOf(SdkFunction::GetSize);
  return BodyOf(world, hObj, SdkFunction::GetSize).radius;
}

const ATMCONST* oapiGetPlanetAtmConstants(OBJHANDLE hPlanet) {
  ghost::World& world = WorldOf(SdkFunction::GetPlanetAtmConstants);
  const ghost::Body& b = BodyOf(world, hPlanet, SdkFunction::GetPlanetAtmConstants);
  // Null for a body without an atmosphere.
  return b.atmosphere ? &b.atmosphere->constants : nullptr;
}

void oapiGetPlanetAtmParams(OBJHANDLE hPlanet, double rad, ATMPARAM* prm) {
  ghost::World& world = WorldOf(SdkFunction::GetPlanetAtmParams);
  const ghost::Body& b = BodyOf(world, hPlanet, SdkFunction::GetPlanetAtmParams);
  // rad is measured from the body's centre, so the radius is taken off to give altitude: a radius
  // of 6371000 and a rad of 6381000 give 10000.
  Required(prm, SdkFunction::GetPlanetAtmParams) = b.AtmParamsAt(rad - b.radius);
}

VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) {
  return VesselOf(hVessel, SdkFunction::GetVesselInterface).iface.get();
}

// Screen ---------------------------------------------------------------------

void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp) {
  ghost::World& world = WorldOf(SdkFunction::GetViewportSize);
  Required(w, SdkFunction::GetViewportSize) = world.viewW;
  Required(h, SdkFunction::GetViewportSize) = world.viewH;
  // bpp is optional and always given as 32.
  if (bpp) *bpp = 32;
}

bool oapiCameraInternal() { return WorldOf(SdkFunction::CameraInternal).cameraInternal; }
int oapiCockpitMode() { return WorldOf(SdkFunction::CockpitMode).cockpitMode; }
int oapiGetHUDMode() { return WorldOf(SdkFunction::GetHUDMode).hudMode; }

NOTEHANDLE oapiCreateAnnotation(bool exclusive, double size, const VECTOR3& col) {
  // Appended to the world; its address is the handle.
  ghost::Annotation& a = WorldOf(SdkFunction::CreateAnnotation).annotations.emplace_back();
  a.exclusive = exclusive;
  a.size = size;
  a.colour = col;
  return &a;
}

void oapiAnnotationSetPos(NOTEHANDLE hNote, double x1, double y1, double x2, double y2) {
  ghost::World& world = WorldOf(SdkFunction::AnnotationSetPos);
  ghost::Annotation& a = NoteOf(world, hNote, SdkFunction::AnnotationSetPos);
  a.x1 = x1;
  a.y1 = y1;
  a.x2 = x2;
  a.y2 = y2;
}

void oapiAnnotationSetSize(NOTEHANDLE hNote, double size) {
  ghost::World& world = WorldOf(SdkFunction::AnnotationSetSize);
  NoteOf(world, hNote, SdkFunction::AnnotationSetSize).size = size;
}

void oapiAnnotationSetColour(NOTEHANDLE hNote, const VECTOR3& col) {
  ghost::World& world = WorldOf(SdkFunction::AnnotationSetColour);
  NoteOf(world, hNote, SdkFunction::AnnotationSetColour).colour = col;
}

void oapiAnnotationSetText(NOTEHANDLE hNote, char* note) {
  ghost::World& world = WorldOf(SdkFunction::AnnotationSetText);
  if (!hNote) return;  // the simulator ignores a null handle here
  ghost::Annotation& a = NoteOf(world, hNote, SdkFunction::AnnotationSetText);
  // Null text clears the annotation's text; anything else is stored as the simulator would keep
  // it.
  if (note)
    a.text = ghost::KeptAnnotationText(note);
  else
    a.text.reset();
}

bool oapiDelAnnotation(NOTEHANDLE hNote) {
  ghost::World& world = WorldOf(SdkFunction::DelAnnotation);
  ghost::Annotation& a = NoteOf(world, hNote, SdkFunction::DelAnnotation);
  // Removes only that element. Its handle is stale from here on, and any later use aborts in
  // NoteOf.
  world.annotations.remove_if([&](const ghost::Annotation& x) { return &x == &a; });
  // A bad handle aborts in NoteOf, so this return is always true.
  return true;
}

// VESSEL ---------------------------------------------------------------------

VESSEL::VESSEL(OBJHANDLE hVessel, int fmodel) : vessel(hVessel), flightmodel(static_cast<short>(fmodel)), version(0) {}

// Points into the vessel's own string, so the pointer holds only while that vessel and its class
// name do.
char* VESSEL::GetClassName() const { return VesselOf(vessel, SdkFunction::GetClassName).className.data(); }
DWORD VESSEL::GetFlightStatus() const { return VesselOf(vessel, SdkFunction::GetFlightStatus).flightStatus; }
double VESSEL::GetMass() const { return VesselOf(vessel, SdkFunction::GetMass).mass; }
double VESSEL::GetAltitude() const { return VesselOf(vessel, SdkFunction::GetAltitude).altitude; }
double VESSEL::GetPitch() const { return VesselOf(vessel, SdkFunction::GetPitch).pitch; }
// The SDK's signature, with its const on the returned handle.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
const OBJHANDLE VESSEL::GetAtmRef() const {
  // Null when the vessel has no body for its atmosphere.
  ghost::Body* b = VesselOf(vessel, SdkFunction::GetAtmRef).AtmRef();
  return b ? ghost::Handle(b) : nullptr;
}
#pragma GCC diagnostic pop
double VESSEL::GetAtmDensity() const { return VesselOf(vessel, SdkFunction::GetAtmDensity).AtmDensity(); }
void VESSEL::AddForce(const VECTOR3& F, const VECTOR3& r) const {
  // Forces pile up until Host::Step clears them at the start of the next step.
  VesselOf(vessel, SdkFunction::AddForce).forces.push_back(ghost::AppliedForce{F, r});
}

// Module base ------------------------------------------------------------------

namespace oapi {

ModuleNV::ModuleNV(HINSTANCE hDLL) : version(0), hModule(hDLL) {}
// Counted as an SDK call, so a module object built with no host running aborts.
Module::Module(HINSTANCE hDLL) : ModuleNV(hDLL) { Called(SdkFunction::ModuleConstructor); }
Module::~Module() = default;
void Module::clbkSimulationStart(RenderMode) {}
void Module::clbkSimulationEnd() {}
void Module::clbkPreStep(double, double, double) {}
void Module::clbkPostStep(double, double, double) {}
void Module::clbkTimeJump(double, double, double) {}
void Module::clbkFocusChanged(OBJHANDLE, OBJHANDLE) {}
void Module::clbkTimeAccChanged(double, double) {}
void Module::clbkNewVessel(OBJHANDLE) {}
void Module::clbkDeleteVessel(OBJHANDLE) {}
void Module::clbkVesselJump(OBJHANDLE) {}
void Module::clbkPause(bool) {}
// The base handlers consume no input.
bool Module::clbkProcessMouse(UINT, DWORD, DWORD, DWORD) { return false; }
bool Module::clbkProcessKeyboardImmediate(char*, bool) { return false; }
bool Module::clbkProcessKeyboardBuffered(DWORD, char*, bool) { return false; }

Sketchpad::Sketchpad(SURFHANDLE s) : surf(s) {}
Sketchpad::~Sketchpad() = default;
// The base sketchpad draws nothing and reports zero sizes.
Font* Sketchpad::SetFont(Font*) { return nullptr; }
Pen* Sketchpad::SetPen(Pen*) { return nullptr; }
Brush* Sketchpad::SetBrush(Brush*) { return nullptr; }
void Sketchpad::SetTextAlign(TAlign_horizontal, TAlign_vertical) {}
DWORD Sketchpad::SetTextColor(DWORD) { return 0; }
DWORD Sketchpad::SetBackgroundColor(DWORD) { return 0; }
void Sketchpad::SetBackgroundMode(BkgMode) {}
DWORD Sketchpad::GetCharSize() { return 0; }
DWORD Sketchpad::GetTextWidth(const char*, int) { return 0; }
void Sketchpad::SetOrigin(int, int) {}
// Writes a zero origin to each pointer that is not null.
void Sketchpad::GetOrigin(int* x, int* y) const {
  if (x) *x = 0;
  if (y) *y = 0;
}
bool Sketchpad::Text(int, int, const char*, int) { return false; }

}  // namespace oapi

// MFD base -------------------------------------------------------------------------

MFD::MFD(DWORD w, DWORD h, VESSEL* vessel) : W(w), H(h), pV(vessel), instr(nullptr) {
  // Outside OpenDisplay this holds the default DisplaySpec, so the page gets 8 by 13 characters.
  const ghost::DisplaySpec spec = Called(SdkFunction::MfdConstructor).openingDisplay;
  cw = spec.charWidth;
  ch = spec.charHeight;
}
MFD::~MFD() = default;
bool MFD::ConsumeKeyBuffered(DWORD) { return false; }
bool MFD::ConsumeKeyImmediate(char*) { return false; }
bool MFD::ConsumeButton(int, int) { return false; }
char* MFD::ButtonLabel(int) { return nullptr; }
int MFD::ButtonMenu(const MFDBUTTONMENU**) const { return 0; }
void MFD::WriteStatus(FILEHANDLE) const {}
void MFD::ReadStatus(FILEHANDLE) {}
void MFD::StoreStatus() const {}
void MFD::RecallStatus() {}

#ifdef OAPI_EXPORTS_LISTED
void MFD2::Update(HDC) {}
#endif
// The base page draws nothing.
bool MFD2::Update(oapi::Sketchpad*) { return false; }

// Fixed palette, 0xBBGGRR; the dim shade is the bright one at half strength.
//   index  colour  bright    dim
//   0      green   0x00FF00  0x008000
//   1      yellow  0x00FFFF  0x008080
//   2      white   0xFFFFFF  0x808080
//   3      red     0x0000FF  0x000080
//   4      blue    0xFF8000  0x804000
// Intensity 0 is bright, any other dim; an index above 4 gives the green.
DWORD MFD2::GetDefaultColour(DWORD colidx, DWORD intens) const {
  Called(SdkFunction::GetDefaultColour);
  static const DWORD palette[5][2] = {
      {0x00FF00, 0x008000}, {0x00FFFF, 0x008080}, {0xFFFFFF, 0x808080}, {0x0000FF, 0x000080}, {0xFF8000, 0x804000},
  };
  // DWORD cannot be negative, so this clamp alone keeps the row in range.
  if (colidx > 4) colidx = 0;
  // intens 3 with colidx 7 picks row 0, dim: 0x008000.
  return palette[colidx][intens ? 1 : 0];
}

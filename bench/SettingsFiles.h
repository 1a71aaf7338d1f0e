// The settings files that the settings benchmarks save into and load from:
// sections of ten keys named after numbered classes, and the two sets of
// values that a vessel's own section takes in turn.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "module/Module.h"
#include "module/WindState.h"

namespace settings_bench {

// One set of the ten stored values.
struct Values {
  int32_t windOn, disRest, wndLvl, turLvl, shrLvl, shrT, shrTStpI, fusOo, fusCol, fusSize;
};

// What every other section holds, and two sets for the vessel's own section
// that differ in every key, so that a save of one over the other rewrites
// all ten.
constexpr Values kOthers{1, 1, 3, 2, 0, 10, 0, 1, 0, 5};
constexpr Values kStoredA{1, 0, 7, 3, 2, 25, 1, 0, 2, 8};
constexpr Values kStoredB{0, 1, 4, 6, 9, 40, 2, 1, 3, 6};

inline std::string SectionText(const std::string& name, const Values& v) {
  char text[256];
  std::snprintf(text, sizeof text,
                "[%s]\r\nWindOn=%d\r\nDisRest=%d\r\nWNDlvl=%d\r\nTURlvl=%d\r\nSHRlvl=%d\r\nSHRt=%d\r\n"
                "SHRt_stpI=%d\r\nFUSoo=%d\r\nFUScol=%d\r\nFUSsize=%d\r\n",
                name.c_str(), v.windOn, v.disRest, v.wndLvl, v.turLvl, v.shrLvl, v.shrT, v.shrTStpI, v.fusOo, v.fusCol,
                v.fusSize);
  return text;
}

inline std::string ClassName(int64_t index) {
  char text[32];
  std::snprintf(text, sizeof text, "Class%05lld", static_cast<long long>(index));
  return text;
}

inline void Apply(MODU& module, const Values& v) {
  WindState.WindOn = v.windOn != 0;
  module.DisRest = v.disRest;
  WindState.WNDlvl = v.wndLvl;
  WindState.TURlvl = v.turLvl;
  WindState.SHRlvl = v.shrLvl;
  WindState.SHRt = v.shrT;
  WindState.SHRt_stpI = v.shrTStpI;
  module.FUSoo = v.fusOo;
  module.FUScol = v.fusCol;
  module.FUSsize = v.fusSize;
}

}  // namespace settings_bench

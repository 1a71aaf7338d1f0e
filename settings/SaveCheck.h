// What a save on Windows writes into its copy of the settings file, and the
// check of the copy before it takes the file's place, as text alone: the
// save's file work is in WindowsSave.cpp, and this part is built everywhere,
// so that every build's tests, sanitizers and fuzzers reach it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using WrittenKeys = std::vector<std::pair<std::string, std::string>>;

// The file's text with each key written into section, in order, as the
// system's WritePrivateProfileStringA writes it: a key's first line in the
// section takes the value, and a key or section that is missing is added at
// the section's or the file's end. Every other byte stays as it was.
std::string SavedText(std::string_view file, const std::string& section, const WrittenKeys& written);

// Whether the file's text shows, as the system's functions read it, no line
// in the section besides those of written keys: then its other lines are
// none, and the system need not be asked for them. False where the text
// leaves any doubt (a comment, a blank key, a key not written).
bool HasOnlyWrittenKeys(std::string_view file, const std::string& section, const WrittenKeys& written);

// Whether a copy holds the save of written into section of a file, told by
// the lists that the system's profile functions give for both: the names
// of all sections (GetPrivateProfileSectionNamesA) and the section's lines
// (GetPrivateProfileSectionA), entries ended by NULs. The copy's names are
// the file's, with section at their end when the file has none that the
// functions take for it, and none when the first they take for it differs
// in letter case (the writes went into another vessel's section); its
// section holds the written values, and its other lines as the file's.
bool ListsHoldTheSave(std::string_view fileNames, std::string_view fileLines, std::string_view copyNames,
                      std::string_view copyLines, const std::string& section, const WrittenKeys& written);

#pragma once
// The path operations of the directory chooser: a typed directory text resolved the way the
// settings resolve (a "\" is "/", a leading "~" the home directory, a relative text lies under
// the program directory), a path shortened to the nearest directory that exists, and a whole
// path created level by level. The process's working directory is never changed: everything is
// listed, probed and created on absolute paths. The chooser's question before it creates one is
// its own (CheckOrCreateDirectory, services/ui/dirdialog.h).
#include <string>
#include <string_view>

// The text as the user means it: every "\" a "/", and a leading "~" (alone or before a "/") the
// home directory. A relative text stays relative.
std::string ExpandDirectoryText(std::string_view text);
// The absolute path of a directory text: ExpandDirectoryText, and a relative text taken under
// the program directory. "" stays "".
std::string ResolveDirectoryText(std::string_view text);
// A text that starts with a drive letter ("D:/Work"): a path of another system, which cannot be
// made here.
bool HasDriveLetter(std::string_view text);

// Appends "/" unless the path ends with one; an empty path stays empty after the warning
// "Internal error. Zero length.\n", given to the thread's warning scope (services/warnscope.h).
void AddTrailingBackslash(std::string& path);
// Whether the path names an existing directory (taken as it is).
bool IsExistingDirectory(const std::string& path);
// Makes every missing directory along the path (resolved as above), from the top down. 1 when
// all of them exist afterwards; 0 at the first level that cannot be made (the levels made before
// it stay) and for an empty path.
int CreateDirectoryPath(const std::string& path);
// An absolute path whose components that exist only in another letter case (a path typed from
// a case-blind system) take the letter case of the directory there; an exact name always wins.
std::string MatchDirectoryCase(const std::string& path);
// Resolves the path (letter case as MatchDirectoryCase) and cuts it at its last "/" until it names an existing
// directory; never below "/". "" stays "".
void NearestExistingDirectory(std::string& path);

#pragma once
// The environment the user started the program in, for the programs it starts.
//
// The program's start-up changes its own environment for itself (the locale the window toolkit
// reads as it starts); a help viewer or any other program it starts gets the user's as it was.
#include <map>
#include <optional>
#include <string>
#include <vector>

// Keeps the environment as it is now, but for the variables given as the user had them (a value,
// or none where the user set none): the program's restart (platform/restart.h) does, before the
// rest of its start-up changes anything.
void KeepUserEnvironment(const std::map<std::string, std::optional<std::string>>& asTheUserHadThem = {});
// The kept environment ("NAME=value" each), or the present one where none was kept.
std::vector<std::string> UserEnvironment();
// Starts a program (its path first, then its arguments) in the user's environment, without
// waiting for it: a child that ends at once starts it, so that the program is never left a child
// to wait for. False where no process could be made.
bool StartInUserEnvironment(const std::vector<std::string>& argv);

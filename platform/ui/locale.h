#pragma once
// The process locale from the environment, which the program's restart made a UTF-8 one where the
// user's was not (platform/restart.h); numbers keep the C rules.
void EnsureUtf8Locale();
// Toolkit start-up may set the process locale from the environment; numbers in files and
// fields must keep the C rules.
void RestoreNumericLocale();

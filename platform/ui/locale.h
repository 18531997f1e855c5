#pragma once
// The window toolkit decodes argv and file names in the locale the process starts in. When that
// is not a UTF-8 locale the program starts itself again under C.UTF-8 (built into glibc).
void EnsureUtf8Locale(char** argv);
// Toolkit start-up may set the process locale from the environment; numbers in files and
// fields must keep the C rules.
void RestoreNumericLocale();

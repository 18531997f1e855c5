#pragma once
// The window toolkit decodes argv and file names in the locale the process starts in. When that
// is not a UTF-8 locale the program starts itself again under C.UTF-8 (built into glibc).
//
// hugePageHeap: the program also starts itself again with its heap on transparent huge pages
// where the system gives them only on request (glibc's malloc then asks for them): opening a
// large project makes a hundred thousand small objects at once, and on virtual machines every
// fresh 4 KB page of them costs a fault of several microseconds. One start serves both.
void EnsureUtf8Locale(char** argv, bool hugePageHeap = false);
// Toolkit start-up may set the process locale from the environment; numbers in files and
// fields must keep the C rules.
void RestoreNumericLocale();

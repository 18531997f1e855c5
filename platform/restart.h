#pragma once
// The program starts itself again, once, where its start needs what only a start can set:
// - The window toolkit decodes argv and file names in the locale the process starts in (it fixes
//   its conversions before main runs). Where that is not a UTF-8 locale, LC_ALL=C.UTF-8 (built
//   into glibc): a project in a directory of Cyrillic letters, given in the C locale, opens.
// - Where the system gives transparent huge pages only to memory that asks for them, glibc's
//   malloc asks when the process starts with the tunable glibc.malloc.hugetlb=1. Opening a large
//   project makes hundreds of thousands of small objects at once, and on virtual machines every
//   fresh 4 KB page of them costs a fault of several microseconds: on huge pages a project of
//   50 000 sites opens in about half the time. Not where the user set the tunable, nor where the
//   program runs with privileges that drop the tunables.
// Each variable changed is marked with the user's own value. The process started so takes the
// marks off, puts GLIBC_TUNABLES back at once (it is read by then) and keeps the user's
// environment, LC_ALL as the user had it, for every program it starts (platform/userenv.h); its
// own LC_ALL stays for the toolkit. A mark is trusted only where it is true: where its variable
// holds what the restart set. Where the restart fails the program goes on as it was started.
//
// Without a restart it keeps the environment as it is for the programs it starts.
void RestartInUtf8LocaleWithHugePageHeap(char** argv);

// The sanitizer's settings of every fuzz target, whether ctest or a person runs it.
//
// quarantine_size_mb: freed memory is held back until this much more has been freed, so that a
// use after free still finds it poisoned. The default, 256 MB, is sized for whole programs; a fuzz
// target frees a few hundred kilobytes an input, so 16 MB still holds what dozens of inputs freed,
// while the default makes every allocation of the first thousand inputs fresh memory, a page fault
// for each new page: on a virtual machine two thirds of a target's time.
// allocator_release_to_os_interval_ms: freed memory is not handed back to the system every few
// seconds, only to be faulted in again by the next allocations.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}

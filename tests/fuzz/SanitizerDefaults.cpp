// The sanitizer settings every fuzz target starts with (ASAN_OPTIONS still overrides them).
//
// Freed blocks wait in a quarantine before their memory is reused, so that an access after
// the release is caught. Its default of 256 MB fills within seconds here, since every input
// allocates and frees its image, and would make up most of a run's memory; 16 MB still
// holds the blocks of hundreds of inputs, far longer than any block of one input lives.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16";
}

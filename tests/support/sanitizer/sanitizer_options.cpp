// The AddressSanitizer options every test program starts with; ASAN_OPTIONS still overrides them.
//
// intercept_tls_get_addr=0: the runtime of the system compiler guesses the bounds of a module's
// dynamic thread-local block from the 16 bytes in front of it whenever the block starts 16 bytes
// past a page boundary (a layout of an old C library). With this C library those bytes are the
// allocator's own chunk header, so the guess yields a block at a small address, and the leak
// check's thread tracer crashes reading it at exit after every test has passed. Where the block
// lands depends on the heap's history: a program that loads many modules, or threads under load,
// meets it sooner or later. Without the interception the blocks are still scanned, as heap
// chunks reached from the thread's vector of blocks.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

// Qt's X platform opens the desktop's message bus through libdbus, which keeps a buffer for the
// process's life: a leak of the system library, not of ours (lsan_suppressions.txt beside this
// file lists it for the programs).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

/* The sanitizer options that every program of a sanitizer build starts with: the test programs,
 * the programs they start (the manager, setup, the demo bank, the run command, the updater...)
 * and the build's own tools. Each program carries them in itself, so they hold whatever
 * environment starts it; options in ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS or TSAN_OPTIONS
 * are read after these and can still add to them or change them. (cmake/QvSanitizers.cmake
 * links this file into every executable.)
 *
 * intercept_tls_get_addr=0: the runtime of the system compiler guesses the bounds of a module's
 * dynamic thread-local block from the 16 bytes in front of it whenever the block starts 16 bytes
 * past a page boundary (a layout of an old C library). With this C library those bytes are the
 * allocator's own chunk header, so the guess yields a block at a small address, and the leak
 * check's thread tracer crashes reading it at exit after the program has done its work. Where
 * the block lands depends on the heap's history: a program that loads many modules, or threads
 * under load, meets it sooner or later. Without the interception the blocks are still scanned,
 * as heap chunks reached from the thread's vector of blocks, so the leak check stays sound.
 *
 * detect_leaks=1: the exit-time leak check, on for every program.
 *
 * strict_string_checks=1:intercept_strndup=0: string functions are checked up to the terminating
 * zero they read; strict checks make the strndup interceptor read up to a terminating zero that
 * strndup itself never needs, and the X keyboard library copies unterminated names that way, so
 * strndup is left to the library where strict checks would report every start of a window. */
const char* __asan_default_options(void) {
  return "intercept_tls_get_addr=0:detect_leaks=1:strict_string_checks=1:intercept_strndup=0";
}

/* Undefined behaviour ends the program (the build also compiles it so), with the stack that led
 * to it. */
const char* __ubsan_default_options(void) { return "print_stacktrace=1:halt_on_error=1"; }

/* A race ends the program; a lock-order inversion shows both stacks. */
const char* __tsan_default_options(void) { return "halt_on_error=1:second_deadlock_stack=1"; }

/* Qt's X platform opens the desktop's message bus through libdbus, which keeps a buffer for the
 * process's life; the C library's newlocale keeps the list it makes of LOCPATH (argz_add_sep):
 * leaks of the system libraries, not of ours. (tests/support/sanitizer/lsan_suppressions.txt
 * holds the same list for LSAN_OPTIONS.) */
const char* __lsan_default_suppressions(void) { return "leak:libdbus-1.so\nleak:argz_add_sep\n"; }
